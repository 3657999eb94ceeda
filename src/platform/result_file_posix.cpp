// The result file on POSIX systems: a temporary file beside the target,
// written in blocks, synced, given the target's owner and permission bits and
// renamed over it.
#include "platform/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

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

}  // namespace

struct ResultFile::State {
    int fd = -1;
    /// The file being written, while it exists; empty when writing in place.
    std::string temp_path;
    std::string target;

    /// Closes and removes what was written.
    void give_up() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!temp_path.empty()) ::unlink(temp_path.c_str());
        temp_path.clear();
    }

    /// Terminals, pipes and devices cannot be replaced; they take the bytes
    /// as they come, as they would from any other writer.
    bool open_in_place(const char* path) {
        fd = ::open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        return fd >= 0;
    }

    /// A new file beside `target`. `existing` describes the regular file now
    /// at `target`, or is null.
    bool create_temporary(const std::string& target_path, const struct stat* existing) {
        target = target_path;
        temp_path = directory_of(target) + "/.tessor-XXXXXX";
        fd = ::mkstemp(temp_path.data());
        if (fd < 0) {
            temp_path.clear();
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
    if (!write_all(s.fd, data, size)) {
        s.give_up();
        return false;
    }
    return true;
}

bool ResultFile::commit() {
    State& s = *state_;
    if (s.fd < 0) return false;
    if (s.temp_path.empty()) {
        const bool closed = ::close(s.fd) == 0;
        s.fd = -1;
        return closed;
    }
    // A file system that cannot sync (EINVAL) has still taken the bytes.
    bool ok = ::fsync(s.fd) == 0 || errno == EINVAL;
    if (::close(s.fd) != 0) ok = false;
    s.fd = -1;
    if (ok && ::rename(s.temp_path.c_str(), s.target.c_str()) != 0) ok = false;
    if (!ok) {
        s.give_up();
        return false;
    }
    s.temp_path.clear();
    return true;
}
