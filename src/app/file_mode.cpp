// Reading, decoding and writing for file mode.
#include "app/file_mode.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "app/report.h"
#include "html/byte_buffer.h"
#include "pipeline/davavaraz.h"
#include "platform/code_page.h"
#include "platform/file_open.h"
#include "platform/result_file.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// UTF-16 from two bytes per unit, after the two-byte mark; an odd last byte
/// is ignored.
void decode_utf16(const unsigned char* bytes, std::size_t count, bool big_endian, Text16& text) {
    const std::size_t n = (count - 2) / 2;
    text.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned first = bytes[2 + 2 * i];
        const unsigned second = bytes[3 + 2 * i];
        text[i] = static_cast<Char16>(big_endian ? first * 256 + second : first + 256 * second);
    }
}

}  // namespace

bool read_file_bytes(const char* path, std::vector<unsigned char>& bytes) {
    // Some systems open a directory for reading and report a nonsense size for
    // it; it is no file to read either way.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        report_error("can't open file for reading");
        return false;
    }
    const FileHandle file(open_file_for_reading(path));
    if (!file) {
        report_error("can't open file for reading");
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        report_error("can't determine size of file");
        return false;
    }
    const long length = std::ftell(file.get());
    if (length == -1) {
        report_error("can't determine size of file");
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
        report_error("can't determine size of file");
        return false;
    }
    bytes.assign(static_cast<std::size_t>(length), 0);
    if (length == 0) return true;
    if (std::fread(bytes.data(), bytes.size(), 1, file.get()) != 1) {
        report_error("can't read from file");
        return false;
    }
    return true;
}

void decode_source(const unsigned char* bytes, std::size_t count, Text16& text) {
    text.clear();
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        decode_utf16(bytes, count, false, text);
        return;
    }
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        decode_utf16(bytes, count, true, text);
        return;
    }
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        if (count == 3) return;
        convert_code_page(CodePage::utf8, bytes + 3, count - 3, text);
        if (!text.empty()) return;
        // Nothing came out: the whole input, mark included, goes the ANSI way.
    }
    if (count >= 1) {
        convert_code_page(CodePage::ansi, bytes, count, text);
        if (!text.empty()) return;
    }
    text.assign(bytes, bytes + count);
}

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
