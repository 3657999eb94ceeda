// The result file on POSIX systems: a temporary file beside the target,
// written in blocks, synced, given the target's owner and permission bits and
// renamed over it; the signals that would end the process meanwhile are held
// back until the temporary file is gone or in place.
#include "platform/result_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

/// The most written between two looks for a held signal.
constexpr std::size_t block_limit = std::size_t(1) << 20;

/// Writes all bytes, riding out short writes and interrupted calls.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t chunk = std::min(size, std::size_t(SSIZE_MAX));
        const ssize_t n = ::write(fd, data, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

/// Asks the system to start putting [offset, offset + size) on the disk
/// without waiting for it, so that the sync at the end finds little left to
/// do. Where it cannot, the sync does it all, as it would anyway.
void start_writeback(int fd, off_t offset, std::size_t size) {
#ifdef __linux__
    (void)::sync_file_range(fd, offset, off_t(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)size;
#endif
}

/// Whether the process may run on more than one processor: a second thread
/// only pays when it can run beside the first.
bool several_processors() {
#ifdef __linux__
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
#endif
    return ::sysconf(_SC_NPROCESSORS_ONLN) > 1;
}

/// Past the first MiB of a large result, the blocks go to a thread of their
/// own, which writes them while the next ones are produced: the copy into
/// the system and the start of their way to the disk then cost the caller
/// nothing but a copy. At most a few blocks wait, so memory stays bounded
/// however large the result. The thread blocks every signal, so that those
/// meant for the process reach the caller's thread as before; a SIGXFSZ the
/// file-size limit sends the thread itself fails its write (EFBIG) and goes
/// when the thread ends.
class WritingThread {
public:
    WritingThread(int fd, off_t offset) : fd_(fd), offset_(offset), thread_([this] { run(); }) {}
    /// Without a finish, what still waits is dropped: the file is given up.
    ~WritingThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.clear();
        }
        finish();
    }
    WritingThread(const WritingThread&) = delete;
    WritingThread& operator=(const WritingThread&) = delete;

    /// Queues a copy of the bytes. False once a write has failed.
    bool write(const char* data, std::size_t size) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return failed_ || queue_.size() < max_waiting; });
        if (failed_) return false;
        std::vector<char> block;
        if (!spare_.empty()) {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
        block.assign(data, data + size);
        queue_.push_back(std::move(block));
        work_.notify_one();
        return true;
    }

    /// Waits until every queued block is written, and ends the thread. False
    /// when a write failed.
    bool finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
        return !failed_;
    }

private:
    static constexpr std::size_t max_waiting = 4;

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty() || failed_) return;
            std::vector<char> block = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const bool ok = write_all(fd_, block.data(), block.size());
            if (ok) start_writeback(fd_, offset_, block.size());
            offset_ += off_t(block.size());
            lock.lock();
            if (ok) {
                spare_.push_back(std::move(block));
            } else {
                failed_ = true;
                queue_.clear();
            }
            room_.notify_one();
        }
    }

    int fd_;
    off_t offset_;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<std::vector<char>> queue_;
    std::vector<std::vector<char>> spare_;
    bool closing_ = false;
    bool failed_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

/// The path a chain of symbolic links ends in when its last target does not
/// exist yet (a dangling link): writing through the link creates that file.
/// Relative targets are taken from the directory of the link that names them.
std::string final_link_target(const char* path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || std::size_t(n) >= target.size()) return current;
        target.resize(std::size_t(n));
        current = target[0] == '/' ? target : directory_of(current) + "/" + target;
    }
    return current;
}

/// The signals that end a process by default and that a user sends to stop
/// a run: a temporary file must not survive them.
constexpr int stopping_signals[] = {SIGINT, SIGTERM, SIGHUP};

bool ignored(int signal) {
    struct sigaction action;
    return ::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
           action.sa_handler == SIG_IGN;
}

bool is_member(const sigset_t& set, int signal) { return ::sigismember(&set, signal) == 1; }

}  // namespace

struct ResultFile::State {
    int fd = -1;
    /// The file being written, while it exists; empty when writing in place.
    std::string temp_path;
    std::string target;
    /// What open() added to the thread's signal mask, and of that what a
    /// write or commit looks for (the stopping signals).
    sigset_t held;
    sigset_t watched;
    bool holding = false;
    /// Bytes written to the temporary file until `writer` takes over.
    std::size_t written = 0;
    std::unique_ptr<WritingThread> writer;

    /// Holds back the stopping signals the caller neither ignores nor blocks,
    /// and SIGXFSZ.
    void hold_signals() {
        sigset_t current;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &current);
        ::sigemptyset(&held);
        ::sigemptyset(&watched);
        for (const int signal : stopping_signals) {
            if (is_member(current, signal) || ignored(signal)) continue;
            ::sigaddset(&held, signal);
            ::sigaddset(&watched, signal);
        }
        if (!is_member(current, SIGXFSZ)) ::sigaddset(&held, SIGXFSZ);
        holding = ::pthread_sigmask(SIG_BLOCK, &held, nullptr) == 0;
    }

    /// A stopping signal came while held.
    bool interrupted() const {
        if (!holding) return false;
        sigset_t pending;
        if (::sigpending(&pending) != 0) return false;
        for (const int signal : stopping_signals)
            if (is_member(watched, signal) && is_member(pending, signal)) return true;
        return false;
    }

    /// Lets the held signals through: a pending stopping signal takes effect
    /// now. A pending SIGXFSZ has already failed its write and is consumed.
    void release_signals() {
        if (!holding) return;
        holding = false;
        sigset_t pending;
        if (is_member(held, SIGXFSZ) && ::sigpending(&pending) == 0 && is_member(pending, SIGXFSZ)) {
            sigset_t xfsz;
            ::sigemptyset(&xfsz);
            ::sigaddset(&xfsz, SIGXFSZ);
            int consumed = 0;
            ::sigwait(&xfsz, &consumed);
        }
        ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
    }

    /// Closes and removes what was written, then lets the signals through.
    void give_up() {
        writer.reset();
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!temp_path.empty()) ::unlink(temp_path.c_str());
        temp_path.clear();
        release_signals();
    }

    /// Writes one block, directly or, once a temporary file is large,
    /// through the writing thread.
    bool write_block(const char* data, std::size_t size) {
        if (writer) return writer->write(data, size);
        if (!write_all(fd, data, size)) return false;
        if (temp_path.empty()) return true;
        start_writeback(fd, off_t(written), size);
        if (written < block_limit && written + size >= block_limit && several_processors()) {
            // The thread starts with every signal blocked, and this one's
            // mask is put back at once.
            sigset_t all, before;
            ::sigfillset(&all);
            ::pthread_sigmask(SIG_BLOCK, &all, &before);
            try {
                writer = std::make_unique<WritingThread>(fd, off_t(written + size));
            } catch (const std::system_error&) {
                // No thread to be had: this one goes on writing.
            } catch (...) {
                ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
                throw;
            }
            ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
        written += size;
        return true;
    }

    /// Terminals, pipes and devices cannot be replaced; they take the bytes
    /// as they come, as they would from any other writer.
    bool open_in_place(const char* path) {
        fd = ::open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        return fd >= 0;
    }

    /// One of the process's own output streams: the bytes follow what was
    /// written to it before, at its position, as any other writer's would.
    bool open_stream(int stream) {
        fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
        return fd >= 0;
    }

    /// A new file beside `target`. `existing` describes the regular file now
    /// at `target`, or is null.
    bool create_temporary(const std::string& target_path, const struct stat* existing) {
        // Held before the file exists, so that no signal can come between
        // its creation and the hold.
        hold_signals();
        target = target_path;
        temp_path = directory_of(target) + "/.tessor-XXXXXX";
        fd = ::mkstemp(temp_path.data());
        if (fd < 0) {
            temp_path.clear();
            release_signals();
            return false;
        }
        // Ownership and mode are best effort: a file system that cannot hold
        // them still gets the content. mkstemp's 0600 gives way to the old
        // file's bits, or to what a newly created file would get under the
        // umask.
        if (existing != nullptr) {
            if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
                // Not allowed to give the file away: it stays ours.
            }
            (void)::fchmod(fd, existing->st_mode & 0777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            (void)::fchmod(fd, 0666 & ~mask);
        }
        return true;
    }
};

ResultFile::ResultFile() : state_(std::make_unique<State>()) {}

ResultFile::~ResultFile() { state_->give_up(); }

bool ResultFile::open(const char* path) {
    State& s = *state_;
    // An empty name names nothing that could be created or replaced (it would
    // put the temporary file in the current directory and fail at the end).
    if (s.fd >= 0 || path == nullptr || *path == '\0') return false;
    struct stat st;
    if (::stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return s.open_in_place(path);
        struct stat link_st;
        if (::lstat(path, &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
            // A link to the tool's own standard output or error, as
            // /dev/stdout is, that the caller sent to a regular file
            // ("> page.html"): replacing the file would throw away what was
            // written to it before (the banner, or the caller's own lines).
            for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
                struct stat stream_st;
                if (::fstat(stream, &stream_st) == 0 && stream_st.st_dev == st.st_dev &&
                    stream_st.st_ino == st.st_ino)
                    return s.open_stream(stream);
            }
            char* resolved = ::realpath(path, nullptr);
            if (resolved == nullptr) return false;
            const std::string target = resolved;
            std::free(resolved);
            return s.create_temporary(target, &st);
        }
        return s.create_temporary(path, &st);
    }
    if (errno != ENOENT) return false;
    return s.create_temporary(final_link_target(path), nullptr);
}

bool ResultFile::write(const char* data, std::size_t size) {
    State& s = *state_;
    if (s.fd < 0) return false;
    for (;;) {
        if (s.interrupted()) {
            s.give_up();
            return false;
        }
        if (size == 0) return true;
        const std::size_t block = std::min(size, block_limit);
        if (!s.write_block(data, block)) {
            s.give_up();
            return false;
        }
        data += block;
        size -= block;
    }
}

bool ResultFile::commit() {
    State& s = *state_;
    if (s.fd < 0) return false;
    if (s.temp_path.empty()) {
        const bool closed = ::close(s.fd) == 0;
        s.fd = -1;
        return closed;
    }
    // A file system that cannot sync (EINVAL) has still taken the bytes. A
    // signal that came while the file was synced is still seen before the
    // rename.
    bool ok = !s.writer || s.writer->finish();
    s.writer.reset();
    if (ok && s.interrupted()) ok = false;
    if (ok && ::fsync(s.fd) != 0 && errno != EINVAL) ok = false;
    if (::close(s.fd) != 0) ok = false;
    s.fd = -1;
    if (ok && s.interrupted()) ok = false;
    if (ok && ::rename(s.temp_path.c_str(), s.target.c_str()) != 0) ok = false;
    if (!ok) {
        s.give_up();
        return false;
    }
    s.temp_path.clear();
    s.release_signals();
    return true;
}
