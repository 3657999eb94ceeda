// File mode: the source file in, the result file out.
#include "app/file_mode.h"

#include <vector>

#include "html/byte_buffer.h"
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
    // The result is opened before the work, so that a path that can never be
    // written fails at once; until the commit the old file is untouched (and
    // the input, read already, may be the same file).
    ResultFile result_file;
    if (!result_file.open(output_path)) {
        report_error("can't open file for writing");
        return false;
    }
    ByteBuffer result;
    colorize_text(text.data(), text.size(), scheme, options, result);
    if (!result_file.write(result.data(), result.size()) || !result_file.commit()) {
        report_error("can't write to file");
        return false;
    }
    return true;
}
