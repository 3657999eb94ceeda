// The clipboard on POSIX desktops: the CLIPBOARD selection, reached through
// the desktop's standard helper programs, wl-paste and wl-copy on Wayland,
// xclip (else xsel) on X11. Helpers are started from argument vectors, never
// through a shell, and every call is bounded in time, so that a clipboard
// owner that never answers cannot hang the tool.
//
// What the steps mean here:
// 1. open: find a display and its helpers, then ask what the clipboard holds
//    (its targets). A helper that does not answer in time is a held
//    clipboard; one that cannot reach the display means no clipboard.
// 2. find: one of the text targets is on the list. (xsel cannot list
//    targets: it reads the text in step 1, and no text means none there.)
// 3. lock: read the text and decode it leniently, as a source file's bytes.
// 6. empty: remembered, not done. A selection cannot be held shut against
//    other programs while the text is colored, so emptying it at once would
//    only show them an empty clipboard meanwhile; the new content replaces
//    the old in one step instead. When nothing is put after it, close()
//    empties the clipboard then, so that a failed run leaves it empty as on
//    any clipboard, and a later paste cannot pass the old source for the
//    HTML.
// 7 to 10: the output is spooled to a temporary file (7: created, 8:
//    written), which the setter reads as its standard input (10). The
//    setter takes the selection and leaves a copy of itself in the
//    background that serves it after the tool has ended; that copy gets
//    none of the tool's descriptors, so a caller reading the tool's output
//    sees its end when the tool ends.
#include "platform/clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reading covers a clipboard owner that must convert its content first; a
// setter only reads a file and forks.
constexpr std::chrono::seconds read_time_limit{5};
constexpr std::chrono::seconds put_time_limit{5};

/// A descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

/// An argument vector for execv, built before the fork: the child may not
/// allocate.
class Command {
public:
    Command() = default;
    explicit Command(std::vector<std::string> args) : args_(std::move(args)) {
        for (std::string& arg : args_) pointers_.push_back(arg.data());
        pointers_.push_back(nullptr);
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    // A move keeps the strings where they are (their buffer changes hands),
    // so the pointers stay right.
    Command(Command&&) noexcept = default;
    Command& operator=(Command&&) noexcept = default;

    bool empty() const { return args_.empty(); }
    const std::string& program() const { return args_.front(); }
    char* const* argv() const { return pointers_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<char*> pointers_;
};

/// The absolute path of `name` in one of PATH's absolute directories, or ""
/// when there is none. Relative entries (the current directory among them)
/// are skipped, so that a file that happens to bear a helper's name where the
/// tool is run is never started.
std::string find_program(const char* name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::string();
    const char* p = path;
    while (true) {
        const char* end = std::strchr(p, ':');
        const std::string dir(p, end ? end : p + std::strlen(p));
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = dir + "/" + name;
            struct stat info;
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == nullptr) return std::string();
        p = end + 1;
    }
}

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

/// Closes every descriptor from 3 on, in a child about to exec.
void close_from_3(int last_fd) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (::close_range(3, ~0u, 0) == 0) return;
#endif
    for (int fd = 3; fd < last_fd; ++fd) ::close(fd);
}

/// A started program, killed with the session it leads and reaped if its
/// owner goes before it has ended (a deadline, an exception).
class Child {
public:
    Child() = default;
    ~Child() { kill_and_reap(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Starts `command` with the given standard streams, in a session of its
    /// own: a deadline kills whatever it started too, and a server it leaves
    /// behind is no part of the tool's terminal or process group. Every other
    /// descriptor is closed in the child. False when it could not fork.
    bool start(const Command& command, int in, int out, int err) {
        const long open_max = ::sysconf(_SC_OPEN_MAX);
        const int last_fd = open_max > 0 && open_max < 65536 ? int(open_max) : 65536;
        const pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            // Only async-signal-safe calls from here to exec.
            ::setsid();
            // Copied above 2 first: with standard streams closed, the
            // descriptors given may themselves be 0, 1 or 2.
            const int high_in = ::fcntl(in, F_DUPFD, 3);
            const int high_out = ::fcntl(out, F_DUPFD, 3);
            const int high_err = ::fcntl(err, F_DUPFD, 3);
            if (high_in < 0 || high_out < 0 || high_err < 0 || ::dup2(high_in, 0) < 0 || ::dup2(high_out, 1) < 0 ||
                ::dup2(high_err, 2) < 0)
                ::_exit(127);
            close_from_3(last_fd);
            ::execv(command.argv()[0], command.argv());
            ::_exit(127);
        }
        pid_ = pid;
        return true;
    }

    /// Waits until the program ends or `deadline` passes, when it is killed.
    /// True and its exit code (-1 for a signal) when it ended by itself.
    bool wait_until(Clock::time_point deadline, int& exit_code) {
        // A child cannot be waited for with a timeout; a short nap between
        // looks costs nothing next to starting a program.
        while (true) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            if (done < 0 && errno != EINTR) {
                pid_ = -1;
                exit_code = -1;
                return true;
            }
            if (Clock::now() >= deadline) {
                kill_and_reap();
                return false;
            }
            const timespec nap{0, 2'000'000};
            ::nanosleep(&nap, nullptr);
        }
    }

    void kill_and_reap() noexcept {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

int open_null(int flags) { return ::open("/dev/null", flags | O_CLOEXEC); }

struct ReadResult {
    enum class Outcome { ended, timed_out, not_started } outcome = Outcome::not_started;
    int exit_code = -1;
    std::string out;
    std::string err;
};

/// Runs a helper that writes what it read to its standard output, and
/// collects both its output streams until it ends or the time is up.
ReadResult run_reader(const Command& command) {
    ReadResult result;
    const Clock::time_point deadline = Clock::now() + read_time_limit;
    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    Fd out_read(out_pipe[0]), out_write(out_pipe[1]);
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) return result;
    Fd err_read(err_pipe[0]), err_write(err_pipe[1]);
    const Fd null_in(open_null(O_RDONLY));
    if (null_in.get() < 0) return result;

    Child child;
    if (!child.start(command, null_in.get(), out_write.get(), err_write.get())) return result;
    out_write.reset();
    err_write.reset();

    // Both pipes are drained together, so that a helper filling one while
    // the other is read cannot stall.
    pollfd fds[2] = {{out_read.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.outcome = ReadResult::Outcome::timed_out;
            return result;  // the child is killed on the way out
        }
        const int ready = ::poll(fds, 2, int(left.count()) + 1);
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, std::size_t(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    if (!child.wait_until(deadline, result.exit_code)) {
        result.outcome = ReadResult::Outcome::timed_out;
        return result;
    }
    result.outcome = ReadResult::Outcome::ended;
    return result;
}

/// Runs a setter on `input` and waits for it to have taken the data: it ends
/// (status 0) once it owns the selection, leaving its server behind. Its
/// output streams go nowhere, so the server holds none of the tool's. Does
/// not allocate.
bool run_setter(const Command& command, int input) {
    const Clock::time_point deadline = Clock::now() + put_time_limit;
    const Fd null_out(open_null(O_WRONLY));
    if (null_out.get() < 0) return false;
    Child child;
    if (!child.start(command, input, null_out.get(), null_out.get())) return false;
    int exit_code = -1;
    return child.wait_until(deadline, exit_code) && exit_code == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool equal_ignoring_case(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

/// The text targets taken, best first, and how each is decoded: the two
/// UTF-8 ones as UTF-8, text/plain as a source file without a mark.
struct TextTarget {
    const char* name;
    CodePage code_page;
};
constexpr TextTarget text_targets[] = {
    {"UTF8_STRING", CodePage::utf8},
    {"text/plain;charset=utf-8", CodePage::utf8},
    {"text/plain", CodePage::ansi},
};

enum class Helper { wayland, xclip, xsel };

class HelperClipboard final : public Clipboard {
public:
    ClipboardOpenStatus open(ClipboardOutput output, std::string& reason) override;
    bool find_unicode_text() override;
    bool lock_unicode_text(std::u16string_view& units) override;
    void unlock_unicode_text() noexcept override { Text16().swap(text_); }
    bool empty() override {
        emptied_ = true;
        return true;
    }
    ClipboardPutStatus put_text(std::string_view bytes) override { return put(bytes, false); }
    ClipboardPutStatus put_html(std::string_view html, std::u16string_view) override {
        // A helper serves one target, so the HTML goes alone.
        return put(html, true);
    }
    void close() noexcept override;

private:
    bool choose_helpers(ClipboardOutput output, std::string& reason);
    ClipboardPutStatus put(std::string_view bytes, bool as_html);

    Helper helper_ = Helper::xclip;
    std::string paste_program_;  // wl-paste, xclip or xsel
    std::string copy_program_;   // wl-copy, xclip or xsel
    /// The clipboard's targets, read in open().
    std::vector<std::string> targets_;
    /// xsel's text, read in open().
    std::string xsel_text_;
    const TextTarget* target_ = nullptr;
    Text16 text_;
    /// Built in open(): close() runs it and may not allocate.
    Command clear_;
    bool emptied_ = false;
    bool put_done_ = false;
};

bool HelperClipboard::choose_helpers(ClipboardOutput output, std::string& reason) {
    const bool wayland = is_set("WAYLAND_DISPLAY");
    const bool x11 = is_set("DISPLAY");
    if (!wayland && !x11) {
        reason = "no clipboard: DISPLAY and WAYLAND_DISPLAY are not set";
        return false;
    }
    if (wayland) {
        paste_program_ = find_program("wl-paste");
        copy_program_ = find_program("wl-copy");
        if (!paste_program_.empty() && !copy_program_.empty()) {
            helper_ = Helper::wayland;
            return true;
        }
    }
    if (x11) {
        paste_program_ = copy_program_ = find_program("xclip");
        if (!paste_program_.empty()) {
            helper_ = Helper::xclip;
            return true;
        }
        paste_program_ = copy_program_ = find_program("xsel");
        if (!paste_program_.empty()) {
            if (output == ClipboardOutput::html) {
                reason = "no clipboard helper for html found (xsel puts only text): install xclip";
                return false;
            }
            helper_ = Helper::xsel;
            return true;
        }
    }
    reason = "no clipboard helper found: install ";
    reason += wayland && x11 ? "xclip (X11) or wl-clipboard (Wayland)" : x11 ? "xclip (X11)" : "wl-clipboard (Wayland)";
    return false;
}

ClipboardOpenStatus HelperClipboard::open(ClipboardOutput output, std::string& reason) {
    if (!choose_helpers(output, reason)) return ClipboardOpenStatus::unavailable;

    Command list;
    switch (helper_) {
    case Helper::wayland:
        list = Command({paste_program_, "--list-types"});
        clear_ = Command({copy_program_, "--clear"});
        break;
    case Helper::xclip:
        list = Command({paste_program_, "-out", "-selection", "clipboard", "-target", "TARGETS"});
        // xclip cannot drop the selection; an empty text is what pastes
        // as nothing.
        clear_ = Command({copy_program_, "-in", "-selection", "clipboard", "-target", "UTF8_STRING"});
        break;
    case Helper::xsel:
        list = Command({paste_program_, "--output", "--clipboard"});
        clear_ = Command({copy_program_, "--clear", "--clipboard"});
        break;
    }
    const ReadResult listed = run_reader(list);
    const char* name = std::strrchr(list.program().c_str(), '/') + 1;
    switch (listed.outcome) {
    case ReadResult::Outcome::not_started:
        reason = std::string("no clipboard: can't start ") + list.program();
        return ClipboardOpenStatus::unavailable;
    case ReadResult::Outcome::timed_out:
        return ClipboardOpenStatus::locked;
    case ReadResult::Outcome::ended:
        break;
    }
    if (listed.exit_code == 0) {
        if (helper_ == Helper::xsel)
            xsel_text_ = listed.out;
        else
            targets_ = lines_of(listed.out);
        return ClipboardOpenStatus::opened;
    }
    // An empty clipboard (no program owns it) is a failure to these helpers;
    // to the tool it is a clipboard without text.
    const auto said_so = [&](const char* words) { return listed.err.find(words) != std::string::npos; };
    const bool nothing_there = helper_ == Helper::xclip ? said_so("not available")
                                                        : said_so("No selection") || said_so("Nothing is copied");
    if (nothing_there) return ClipboardOpenStatus::opened;
    const std::vector<std::string> said = lines_of(listed.err);
    reason = std::string("no clipboard: ") + name + ": ";
    reason += said.empty() ? "ended with status " + std::to_string(listed.exit_code) : said.front();
    return ClipboardOpenStatus::unavailable;
}

bool HelperClipboard::find_unicode_text() {
    if (helper_ == Helper::xsel) {
        // xsel cannot tell empty text from no text.
        target_ = &text_targets[0];
        return !xsel_text_.empty();
    }
    for (const TextTarget& target : text_targets) {
        const bool listed = std::any_of(targets_.begin(), targets_.end(),
                                        [&](const std::string& t) { return equal_ignoring_case(t, target.name); });
        if (listed) {
            target_ = &target;
            return true;
        }
    }
    return false;
}

bool HelperClipboard::lock_unicode_text(std::u16string_view& units) {
    std::string bytes;
    if (helper_ == Helper::xsel) {
        bytes.swap(xsel_text_);
    } else {
        // wl-paste ends what it prints with a line end unless told not to.
        const Command read =
            helper_ == Helper::wayland
                ? Command({paste_program_, "--no-newline", "--type", target_->name})
                : Command({paste_program_, "-out", "-selection", "clipboard", "-target", target_->name});
        ReadResult result = run_reader(read);
        if (result.outcome != ReadResult::Outcome::ended || result.exit_code != 0) return false;
        bytes.swap(result.out);
    }
    convert_code_page(target_->code_page, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      text_);
    units = std::u16string_view(text_.data(), text_.size());
    return true;
}

ClipboardPutStatus HelperClipboard::put(std::string_view bytes, bool as_html) {
    std::vector<std::string> args{copy_program_};
    switch (helper_) {
    case Helper::wayland:
        // A type is given: left to itself wl-copy guesses one from the
        // content, and HTML would go as HTML.
        args.insert(args.end(), {"--type", as_html ? "text/html" : "text/plain"});
        break;
    case Helper::xclip:
        args.insert(args.end(), {"-in", "-selection", "clipboard", "-target", as_html ? "text/html" : "UTF8_STRING"});
        break;
    case Helper::xsel:
        args.insert(args.end(), {"--input", "--clipboard"});
        break;
    }
    const Command command(std::move(args));

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, FileCloser> spool(std::tmpfile());
    if (!spool) return ClipboardPutStatus::not_allocated;
    if (std::fwrite(bytes.data(), 1, bytes.size(), spool.get()) != bytes.size() || std::fflush(spool.get()) != 0 ||
        ::lseek(::fileno(spool.get()), 0, SEEK_SET) != 0)
        return ClipboardPutStatus::not_locked;
    if (!run_setter(command, ::fileno(spool.get()))) return ClipboardPutStatus::refused;
    put_done_ = true;
    return ClipboardPutStatus::put;
}

void HelperClipboard::close() noexcept {
    Text16().swap(text_);
    if (emptied_ && !put_done_ && !clear_.empty()) {
        const Fd null_in(open_null(O_RDONLY));
        if (null_in.get() >= 0) run_setter(clear_, null_in.get());
    }
    emptied_ = put_done_ = false;
}

}  // namespace

std::unique_ptr<Clipboard> make_system_clipboard() { return std::make_unique<HelperClipboard>(); }
