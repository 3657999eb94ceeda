// Reading a file whole, with the error line for each way it can fail.
#include "io/read_file.h"

#include <cstdio>
#include <memory>

#include "io/report.h"
#include "platform/file_open.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool read_file_bytes(const char* path, std::vector<unsigned char>& bytes) {
    // Only a regular file is read. A directory is no file to read; a pipe or
    // a device has no size, however much it may deliver.
    const InputFile input = open_file_for_reading(path);
    switch (input.status) {
    case InputFileStatus::opened:
        break;
    case InputFileStatus::not_opened:
    case InputFileStatus::directory:
        report_error("can't open file for reading");
        return false;
    case InputFileStatus::no_size:
        report_error("can't determine size of file");
        return false;
    }
    const FileHandle file(input.file);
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
