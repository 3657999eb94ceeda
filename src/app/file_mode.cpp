// File mode: the source file in, the result file out.
#include "app/file_mode.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "html/byte_sink.h"
#include "io/decode.h"
#include "io/read_file.h"
#include "io/report.h"
#include "pipeline/davavaraz.h"
#include "platform/result_file.h"

namespace {

/// Hands each block of the HTML to the result file as the writer finishes
/// it, so that the whole result is never held at once. After the first
/// failure the rest is dropped (the result file has given up by then).
class ResultFileSink final : public ByteSink {
public:
    explicit ResultFileSink(ResultFile& file) : file_(file) {}
    void write(const char* data, std::size_t size) override {
        if (ok_) ok_ = file_.write(data, size);
    }
    bool ok() const { return ok_; }

private:
    ResultFile& file_;
    bool ok_ = true;
};

}  // namespace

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
    // The decoded text goes to the pipeline, which lets it go once it has
    // normalised the line ends.
    ResultFileSink sink(result_file);
    colorize_text(std::move(text), scheme, options, sink);
    if (!sink.ok() || !result_file.commit()) {
        report_error("can't write to file");
        return false;
    }
    return true;
}
