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
/// the blocks are written to it directly and nothing is replaced. So are
/// they, on POSIX, when it is a link to a regular file that is the process's
/// own standard output or error (/dev/stdout under "> page.html"): they
/// follow what the stream holds already.
///
/// The temporary file must not outlive the process either. On POSIX, from
/// open() to commit() or the destructor, SIGINT, SIGTERM and SIGHUP are held
/// back on the calling thread, unless the caller ignores or blocks them
/// already; one that comes meanwhile is noticed at the next write() or
/// commit() (between blocks of at most a MiB), the temporary file is removed,
/// and the signal is let through to take its usual effect: a default action
/// ends the process as it would have, a handler of the caller's runs and the
/// call returns false. A signal that comes after the rename finds the new
/// file in place. SIGXFSZ is held back likewise, so that the file-size limit
/// fails a write (EFBIG) instead of ending the process; that signal is then
/// consumed. On Windows the temporary file is marked to be deleted when it is
/// closed until commit() clears the mark, so the system removes it however
/// the process ends. Only an end that runs no code at all (SIGKILL, a power
/// cut) can leave a temporary file, named .tessor-*, behind.
class ResultFile {
public:
    ResultFile();
    /// Without a commit: removes the temporary file, and lets held signals
    /// through.
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    /// Gets `path` ready to be written (a NUL-terminated byte string: UTF-8
    /// on Windows, elsewhere handed to the system unchanged): creates the
    /// temporary file beside it, or opens a path that is no regular file.
    /// False when that fails, as it does for an empty path, a missing
    /// directory or a directory; nothing was created or changed then.
    bool open(const char* path);

    /// Appends `size` bytes. False when they could not all be written or a
    /// held signal came; the file is then given up (the temporary file
    /// removed) and every later call returns false.
    bool write(const char* data, std::size_t size);

    /// Flushes and syncs the content and puts the file in place. False when
    /// that fails; the path is then as it was before open().
    bool commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};
