// File mode: the source file in, the result file out.
#include "app/file_mode.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "html/byte_buffer.h"
#include "io/decode.h"
#include "io/read_file.h"
#include "io/report.h"
#include "pipeline/davavaraz.h"
#include "platform/result_file.h"

bool colorize_file(const char* input_path, const char* output_path, const ColorScheme& scheme) {
    Text16 text;
    {
        std::vector<unsigned char> bytes;
        if (!read_file_bytes(input_path, bytes)) return false;
        if (!bytes.empty()) decode_source(bytes.data(), bytes.size(), text);
    }
    // Every stage indexes the text with signed 32-bit positions.
    if (text.size() > std::size_t(INT32_MAX))
        throw std::length_error("text too long to colorize");

    ByteBuffer result;
    {
        Davavaraz davavaraz(&scheme);
        davavaraz.colorize(text.empty() ? nullptr : text.data(), text.size(), result);
    }

    // Only now is the output touched: nothing of it changes when reading or
    // colorizing fails.
    switch (write_result_file(output_path, result.data(), result.size())) {
    case ResultFileStatus::written:
        return true;
    case ResultFileStatus::not_opened:
        report_error("can't open file for writing");
        return false;
    case ResultFileStatus::not_written:
        report_error("can't write to file");
        return false;
    }
    return false;
}
