// File mode: the source file in, the result file out.
#include "app/file_mode.h"

#include <utility>
#include <vector>

#include "html/byte_buffer.h"
#include "html/byte_sink.h"
#include "io/decode.h"
#include "io/read_file.h"
#include "io/report.h"
#include "pipeline/davavaraz.h"
#include "platform/result_file.h"

bool colorize_file(const char* input_path, const char* output_path, const ColorScheme& scheme,
                   const tessor::Options& options) {
    Text16 text;
    {
        std::vector<unsigned char> bytes;
        if (!read_file_bytes(input_path, bytes)) return false;
        if (!bytes.empty()) decode_source(bytes.data(), bytes.size(), text);
    }
    // The whole result is collected before the output is touched, in room
    // for what real code gives (under three bytes of HTML per unit), so that
    // the buffer is not copied as it grows; untouched room costs nothing. The
    // decoded text goes to the pipeline, which lets it go once it has
    // normalised the line ends.
    ByteBuffer result;
    result.reserve(3 * text.size() + 4096);
    BufferSink sink(result);
    colorize_text(std::move(text), scheme, options, sink);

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
