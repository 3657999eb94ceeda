// Reading a file whole, with the error line for each way it can fail.
#include "io/read_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "io/report.h"
#include "platform/file_open.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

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
