// Opening files on POSIX systems: the name's bytes are the file's name.
#include "platform/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InputFileStatus kind_of(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return InputFileStatus::opened;
    if (S_ISDIR(st.st_mode)) return InputFileStatus::directory;
    return InputFileStatus::no_size;
}

}  // namespace

InputFile open_file_for_reading(const char* path) {
    // A look first, so that a device is never opened at all (opening one can
    // have effects of its own).
    struct stat st;
    if (::stat(path, &st) != 0) return {InputFileStatus::not_opened, nullptr};
    if (kind_of(st) != InputFileStatus::opened) return {kind_of(st), nullptr};

    // The path may have been replaced since the look: the open must not wait
    // either (O_NONBLOCK: a FIFO without a writer; O_NOCTTY: a terminal never
    // becomes ours), and what was opened is looked at again.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {InputFileStatus::not_opened, nullptr};
    InputFileStatus status = ::fstat(fd, &st) == 0 ? kind_of(st) : InputFileStatus::not_opened;
    // A regular file never blocks anyway; stdio gets an ordinary descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (status == InputFileStatus::opened && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        status = InputFileStatus::not_opened;
    std::FILE* file = status == InputFileStatus::opened ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        ::close(fd);
        return {status == InputFileStatus::opened ? InputFileStatus::not_opened : status, nullptr};
    }
    return {InputFileStatus::opened, file};
}
