// The result file on POSIX systems: a temporary file beside the target,
// written, synced, given the target's permission bits and renamed over it.
#include "platform/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

/// Writes all bytes, riding out short writes and interrupted calls.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t chunk = size < std::size_t(SSIZE_MAX) ? size : std::size_t(SSIZE_MAX);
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

/// Terminals, pipes and devices cannot be replaced; they take the bytes as
/// they come, as they would from any other writer.
ResultFileStatus write_in_place(const char* path, const char* data, std::size_t size) {
    const int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return ResultFileStatus::not_opened;
    const bool wrote = write_all(fd, data, size);
    const bool closed = ::close(fd) == 0;
    return wrote && closed ? ResultFileStatus::written : ResultFileStatus::not_written;
}

/// Puts the bytes at `target` through a temporary file in its directory.
/// `existing` describes the regular file now at `target`, or is null.
ResultFileStatus replace_file(const std::string& target, const struct stat* existing,
                              const char* data, std::size_t size) {
    std::string temp_path = directory_of(target) + "/.tessor-XXXXXX";
    const int fd = ::mkstemp(temp_path.data());
    if (fd < 0) return ResultFileStatus::not_opened;

    // Ownership and mode are best effort: a file system that cannot hold them
    // still gets the content. mkstemp's 0600 gives way to the old file's bits,
    // or to what a newly created file would get under the umask.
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

    bool ok = write_all(fd, data, size);
    // A file system that cannot sync (EINVAL) has still taken the bytes.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp_path.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp_path.c_str());
        return ResultFileStatus::not_written;
    }
    return ResultFileStatus::written;
}

}  // namespace

ResultFileStatus write_result_file(const char* path, const char* data, std::size_t size) {
    struct stat st;
    if (::stat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return write_in_place(path, data, size);
        struct stat link_st;
        if (::lstat(path, &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
            char* resolved = ::realpath(path, nullptr);
            if (resolved == nullptr) return ResultFileStatus::not_opened;
            const std::string target = resolved;
            std::free(resolved);
            return replace_file(target, &st, data, size);
        }
        return replace_file(path, &st, data, size);
    }
    if (errno != ENOENT) return ResultFileStatus::not_opened;
    return replace_file(final_link_target(path), nullptr, data, size);
}
