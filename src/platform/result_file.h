// Writing the result file so that a failure never costs the user a file: an
// existing output file is either replaced whole by the new content or left
// exactly as it was, and no partial file is left beside it.
#pragma once

#include <cstddef>
#include <memory>

/// The result file, written as a stream of blocks: open() once, before the
/// work that produces the content, so that a path that can never be written
/// fails first; write() for each block as it is produced; commit() to put the
/// file in place. Without a commit (a failed write, an exception, an early
/// return) the destructor removes what was written and the path stays as it
/// was.
///
/// When the path names a regular file or nothing yet, the blocks go to a new
/// file in the same directory, which commit() syncs to the disk and then puts
/// in place of the path in one step (a rename); a symbolic link is followed
/// to its target and stays a link, and on POSIX an existing file's owner and
/// permission bits are kept (on Windows a file that cannot be opened for
/// writing, such as a read-only one, is not replaced). When the path names
/// something else (a terminal, a pipe, a device such as /dev/null or NUL),
/// the blocks are written to it directly and nothing is replaced.
class ResultFile {
public:
    ResultFile();
    /// Without a commit: removes the temporary file.
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    /// Gets `path` ready to be written (a NUL-terminated byte string: UTF-8
    /// on Windows, elsewhere handed to the system unchanged): creates the
    /// temporary file beside it, or opens a path that is no regular file.
    /// False when that fails, as it does for an empty path, a missing
    /// directory or a directory; nothing was created or changed then.
    bool open(const char* path);

    /// Appends `size` bytes. False when they could not all be written; the
    /// file is then given up (the temporary file removed) and every later
    /// call returns false.
    bool write(const char* data, std::size_t size);

    /// Flushes and syncs the content and puts the file in place. False when
    /// that fails; the path is then as it was before open().
    bool commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};
