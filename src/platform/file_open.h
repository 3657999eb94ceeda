// Opening a file by name. Names travel through the program as bytes: on
// Windows they are UTF-8 (the command line is read as UTF-16 and converted),
// so that any name the file system can hold reaches the file; elsewhere they
// are handed to the system unchanged.
#pragma once

#include <cstdio>

/// What opening a file to read it whole found at the path.
enum class InputFileStatus {
    opened,
    /// Nothing could be opened: no such file, no permission, a bad name.
    not_opened,
    /// A directory.
    directory,
    /// Something without a size to read: a pipe or FIFO, a terminal, the
    /// null device or any other device, a socket.
    no_size,
};

struct InputFile {
    InputFileStatus status;
    /// Open for reading in binary mode when `status` is `opened`, else null;
    /// the caller closes it.
    std::FILE* file;
};

/// Opens the regular file at `path` for reading in binary mode. Never waits:
/// what the path names is looked at before it is opened, and only a regular
/// file is opened for reading, so a FIFO without a writer or a terminal
/// cannot hold the call.
InputFile open_file_for_reading(const char* path);
