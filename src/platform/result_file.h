// Writing the result file so that a failure never costs the user a file: an
// existing output file is either replaced whole by the new content or left
// exactly as it was.
#pragma once

#include <cstddef>

enum class ResultFileStatus {
    written,
    /// Nothing could be created or opened; nothing was changed.
    not_opened,
    /// Writing, flushing or putting the file in place failed; an existing
    /// regular file at the path is unchanged and no new file is left behind.
    not_written,
};

/// Writes `size` bytes at `path` (a NUL-terminated byte string: UTF-8 on
/// Windows, elsewhere handed to the system unchanged). When the path names a
/// regular file or nothing yet, the bytes go to a new file in the same
/// directory that then replaces the path in one step; a symbolic link is
/// followed to its target and stays a link, and on POSIX an existing file's
/// permission bits are kept (on Windows a file that cannot be opened for
/// writing, such as a read-only one, is not replaced). When the path names
/// something else (a terminal, a pipe, a device such as NUL), the bytes are
/// written to it directly. The same path may have been read a moment before:
/// the old content is no longer needed once the bytes are in memory.
ResultFileStatus write_result_file(const char* path, const char* data, std::size_t size);
