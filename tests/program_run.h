// Runs the built executable as a user would: in a fresh temporary directory
// holding given files, with given arguments, capturing standard output and
// standard error apart, the exit status and the files left behind. A run
// that has not ended by its deadline is killed, so that a program that hangs
// fails its test instead of stalling the suite.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace program_run {

/// A directory under the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessor-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The names in `dir`, sorted, hidden ones included; directories end in '/'.
inline std::string list_dir(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string() +
                        (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}

struct Result {
    std::string out;
    std::string err;
    /// The exit status as the shell sees it (-1 shows as 255); -1 here when
    /// the program was killed by a signal.
    int status = -1;
    /// The signal that ended the program, or 0 when it exited.
    int signal = 0;
    /// The program had not ended by the deadline and was killed.
    bool timed_out = false;
};

/// Calls made while a program runs: `in_child` in the child just before the
/// program starts (to set limits or signals), `while_running` in the parent
/// every few milliseconds until the program has ended (to watch its files or
/// send it a signal).
struct RunHooks {
    std::function<void()> in_child;
    std::function<void(pid_t)> while_running;
    /// Generous: a bound on a run that would otherwise never end, not a
    /// measure of speed (sanitizer builds run far slower).
    std::chrono::seconds deadline{120};
};

/// Runs the executable in `dir` with `args`.
inline Result run_in(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     const RunHooks& hooks) {
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");

    std::vector<char*> argv;
    std::string exe = TESSOR_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> owned(args);
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        ::close(err_pipe[0]);
        ::close(err_pipe[1]);
        const int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        if (::chdir(dir.c_str()) != 0) ::_exit(121);
        if (hooks.in_child) hooks.in_child();
        ::execv(argv[0], argv.data());
        ::_exit(120);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    // Both pipes are drained together, so a program that fills one while we
    // wait on the other cannot stall. The loop ends when the program has been
    // reaped; at the deadline it is killed.
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + hooks.deadline;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    int wait_status = 0;
    for (;;) {
        if (open_count == 0 && ::waitpid(pid, &wait_status, WNOHANG) == pid) break;
        if (!result.timed_out && std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            result.timed_out = true;
        }
        if (hooks.while_running) hooks.while_running(pid);
        // With both pipes closed this only waits.
        if (::poll(fds, 2, 2) < 0 && errno != EINTR) throw std::runtime_error("poll failed");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
    return result;
}

inline Result run_in(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     const std::function<void()>& in_child = {}) {
    return run_in(dir, args, RunHooks{in_child, {}});
}

/// The banner that starts every run without --no_logo.
inline const std::string banner =
    "Tessor C++ Davavaraz 1.4.5 (c) the TessorDavavaraz developers, "
    "https://tessordavavaraz.org/TessorDavavaraz\n";

/// The usage text as printed, error prefix and final empty line included.
inline const std::string usage = R"(error: usage:
TessorDavavaraz in_file.cpp {out.html}
TessorDavavaraz --use_clipboard - to colorize code from and to clipboard
   --no_logo - don't print version info to stdout
   --html_quote_attribute - quote html attributes in tags
   --color_file:FILENAME - replace default color scheme from file FILENAME
   --no_site_link:FILENAME - don't insert link to developer page
   --rich_clipboard - put html on clipboard as rich text (with --use_clipboard)
   --modern_syntax - highlight C++23 and C23 syntax

)";

}  // namespace program_run
