// Clipboard mode for real on X11: a private Xvfb display, the clipboard set
// and read back with xclip, and the built executable in between. What it
// puts on the clipboard must be byte for byte what file mode writes for the
// same text; what it cannot use must be left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::banner;

std::string find_in_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

/// Runs `args` with `input` as its standard input and returns its standard
/// output and exit status. With `detached`, standard output goes to
/// /dev/null and only the program itself is waited for: xclip -in leaves a
/// server behind that keeps whatever it was given.
struct Ran {
    std::string out;
    int status = -1;
};
Ran run_program(std::vector<std::string> args, const std::string& input, bool detached = false) {
    program_run::TempDir dir;
    program_run::write_file(dir / "input", input);
    int out_pipe[2];
    if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string input_path = (dir / "input").string();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int in = ::open(input_path.c_str(), O_RDONLY);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(detached ? null_fd : out_pipe[1], 1);
        ::dup2(null_fd, 2);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        ::execv(argv[0], argv.data());
        ::_exit(120);
    }
    ::close(out_pipe[1]);
    Ran ran;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out_pipe[0], buffer, sizeof buffer)) != 0) {
        if (n > 0)
            ran.out.append(buffer, std::size_t(n));
        else if (errno != EINTR)
            break;
    }
    ::close(out_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    return ran;
}

/// A private X server for one test: started on a display number it picks
/// itself, waited for until it accepts connections, and killed at the end,
/// also when the test process dies. DISPLAY names it for the test's programs.
class X11ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        // A run that hangs (a helper left holding the tool's output, which
        // the test reads to its end) fails here rather than at the test
        // runner's limit; the server dies with the test process.
        ::alarm(300);
        xvfb_ = find_in_path("Xvfb");
        xclip_ = find_in_path("xclip");
        if (xvfb_.empty() || xclip_.empty())
            GTEST_SKIP() << "Xvfb or xclip is missing (bash scripts/deps.sh xvfb xclip)";

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t parent = ::getpid();
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(121);
            // -displayfd: the server takes a free display number and writes it
            // to the pipe once it accepts connections.
            ::close(ready[0]);
            const std::string ready_fd = std::to_string(ready[1]);
            const int null_fd = ::open("/dev/null", O_RDWR);
            ::dup2(null_fd, 0);
            ::dup2(null_fd, 1);
            ::dup2(null_fd, 2);
            ::execl(xvfb_.c_str(), xvfb_.c_str(), "-displayfd", ready_fd.c_str(), "-nolisten", "tcp", "-noreset",
                    "-screen", "0", "320x200x24", static_cast<char*>(nullptr));
            ::_exit(120);
        }
        ::close(ready[1]);
        std::string number;
        pollfd fd{ready[0], POLLIN, 0};
        // A guard against a server that never comes up, not a measurement.
        while (number.find('\n') == std::string::npos && ::poll(&fd, 1, 60'000) > 0) {
            char c[16];
            const ssize_t n = ::read(ready[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, std::size_t(n));
        }
        ::close(ready[0]);
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));

        const char* old_display = std::getenv("DISPLAY");
        const char* old_wayland = std::getenv("WAYLAND_DISPLAY");
        if (old_display) old_display_ = old_display;
        if (old_wayland) old_wayland_ = old_wayland;
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        ::alarm(0);
        if (server_ > 0) {
            // The xclip servers left behind end with their display.
            ::kill(server_, SIGTERM);
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
        if (old_display_)
            ::setenv("DISPLAY", old_display_->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        if (old_wayland_) ::setenv("WAYLAND_DISPLAY", old_wayland_->c_str(), 1);
    }

    void set_clipboard(const std::string& target, const std::string& bytes) {
        const Ran ran = run_program({xclip_, "-in", "-selection", "clipboard", "-target", target}, bytes, true);
        ASSERT_EQ(ran.status, 0);
    }
    /// The clipboard's targets, one per line, sorted; "" when no one owns it.
    std::string targets() {
        const Ran ran = run_program({xclip_, "-out", "-selection", "clipboard", "-target", "TARGETS"}, "");
        std::vector<std::string> names;
        std::size_t start = 0;
        while (start < ran.out.size()) {
            std::size_t end = ran.out.find('\n', start);
            if (end == std::string::npos) end = ran.out.size();
            if (end > start) names.push_back(ran.out.substr(start, end - start));
            start = end + 1;
        }
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }
    std::string clipboard(const std::string& target) {
        const Ran ran = run_program({xclip_, "-out", "-selection", "clipboard", "-target", target}, "");
        EXPECT_EQ(ran.status, 0) << "reading " << target;
        return ran.out;
    }

    /// What file mode writes for `bytes` saved as UTF-8 with a mark.
    static std::string file_mode_html(const std::string& bytes, const std::vector<std::string>& switches) {
        program_run::TempDir dir;
        program_run::write_file(dir / "a.cpp", "\xEF\xBB\xBF" + bytes);
        std::vector<std::string> args = switches;
        args.insert(args.end(), {"--no_logo", "a.cpp", "a.html"});
        const program_run::Result r = program_run::run_in(dir.path(), args);
        EXPECT_EQ(r.status, 0);
        return program_run::read_file(dir / "a.html");
    }

    std::string xvfb_, xclip_, display_;
    pid_t server_ = -1;
    std::optional<std::string> old_display_, old_wayland_;
};

const std::string snippet =
    "// Grüße, naïve café: ∑ und 🎨\n"
    "#include <string>\n"
    "std::u8string s = u8\"Ωmega\"; /* ok */\tint x = 0x1F;\r\n";

// The clipboard's text in, file mode's HTML for the same text out, as text or
// as HTML, from each text target a program may offer.
TEST_F(X11ClipboardTest, PutsWhatFileModeWritesForTheSameText) {
    struct Case {
        const char* name;
        std::string target;
        std::string bytes;
        /// The text file mode is given, when not `bytes`.
        std::optional<std::string> file_text;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {"utf-8 text", "UTF8_STRING", snippet, {}, {}},
        {"with switches", "UTF8_STRING", snippet, {}, {"--no_site_link", "--html_quote_attribute"}},
        {"text/plain;charset=utf-8", "text/plain;charset=utf-8", snippet, {}, {}},
        {"text/plain in Windows-1252", "text/plain", "// gr\xFC\xDF" "e \x80\n", "// grüße €\n", {}},
        {"empty text", "UTF8_STRING", "", {}, {}},
        {"text up to a 0 byte", "UTF8_STRING", std::string("int a;\0int b;\n", 14), "int a;", {}},
    };
    for (const bool rich : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rich ? ", --rich_clipboard" : ""));
            set_clipboard(c.target, c.bytes);
            std::vector<std::string> args = c.switches;
            args.push_back("--use_clipboard");
            if (rich) args.push_back("--rich_clipboard");
            program_run::TempDir dir;
            const program_run::Result r = program_run::run_in(dir.path(), args);
            EXPECT_EQ(r.out, banner);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 0);
            const std::string expected = file_mode_html(c.file_text.value_or(c.bytes), c.switches);
            const std::string target = rich ? "text/html" : "UTF8_STRING";
            EXPECT_EQ(targets(), "TARGETS " + target);
            EXPECT_EQ(clipboard(target), expected);
            EXPECT_EQ(program_run::list_dir(dir.path()), "");
        }
    }
}

// What clipboard mode cannot use stays on the clipboard as it was.
TEST_F(X11ClipboardTest, LeavesAClipboardWithoutTextAsItWas) {
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    set_clipboard("image/png", png);
    program_run::TempDir dir;
    const program_run::Result r = program_run::run_in(dir.path(), {"--use_clipboard"});
    EXPECT_EQ(r.out, banner + "error: clipboard does not contain unicode text\n");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(targets(), "TARGETS image/png");
    EXPECT_EQ(clipboard("image/png"), png);
}

// xclip stands in for the helper that fails: a copy on PATH that does not
// answer when asked for the targets, or refuses to take HTML. A clipboard
// that does not answer is a held one and is left alone; one that was
// emptied but refused the HTML is left empty, not with the old source, so a
// paste cannot pass the source off as the HTML.
TEST_F(X11ClipboardTest, AFailingHelperEndsTheRunWithinItsTime) {
    program_run::TempDir bin;
    program_run::write_file(bin / "xclip",
                            "#!/bin/sh\n"
                            "case \" $* \" in\n"
                            "*\" TARGETS \"*) [ \"$FAKE_XCLIP\" = hang ] && exec sleep 600 ;;\n"
                            "*\" text/html \"*) [ \"$FAKE_XCLIP\" = refuse_html ] && exit 1 ;;\n"
                            "esac\n"
                            "exec " + xclip_ + " \"$@\"\n");
    fs::permissions(bin / "xclip", fs::perms::owner_all);
    struct Case {
        const char* name;
        const char* behaviour;
        std::vector<std::string> args;
        const char* message;
        const char* targets_after;
        const char* text_after;
    };
    const Case cases[] = {
        {"owner does not answer", "hang", {"--use_clipboard"}, "clippboard locked", "TARGETS UTF8_STRING",
         "int x;"},
        {"html refused", "refuse_html", {"--use_clipboard", "--rich_clipboard"}, "can't copy data to clipboard",
         "TARGETS UTF8_STRING", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_clipboard("UTF8_STRING", "int x;");
        program_run::TempDir dir;
        const std::string path = bin.path().string() + ":" + std::getenv("PATH");
        const program_run::Result r = program_run::run_in(dir.path(), c.args, [&] {
            ::setenv("PATH", path.c_str(), 1);
            ::setenv("FAKE_XCLIP", c.behaviour, 1);
        });
        EXPECT_EQ(r.out, banner + "error: " + c.message + "\n");
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(targets(), c.targets_after);
        EXPECT_EQ(clipboard("UTF8_STRING"), c.text_after);
    }
}

// Without a clipboard to reach, one line says what is missing.
TEST_F(X11ClipboardTest, SaysWhatIsMissingWhenNoClipboardCanBeReached) {
    program_run::TempDir empty_bin;
    const std::string no_helpers = empty_bin.path().string();
    struct Case {
        const char* name;
        std::function<void()> environment;
        std::string message_start;
    };
    const Case cases[] = {
        {"no display", [] { ::unsetenv("DISPLAY"); },
         "error: no clipboard: DISPLAY and WAYLAND_DISPLAY are not set\n"},
        {"no helper", [&] { ::setenv("PATH", no_helpers.c_str(), 1); },
         "error: no clipboard helper found: install xclip (X11)\n"},
        {"no helper for Wayland",
         [&] {
             ::unsetenv("DISPLAY");
             ::setenv("WAYLAND_DISPLAY", "wayland-tessor-test", 1);
             ::setenv("PATH", no_helpers.c_str(), 1);
         },
         "error: no clipboard helper found: install wl-clipboard (Wayland)\n"},
        {"display that does not answer", [] { ::setenv("DISPLAY", ":65000", 1); },
         "error: no clipboard: xclip: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_clipboard("UTF8_STRING", "int x;");
        program_run::TempDir dir;
        const program_run::Result r = program_run::run_in(dir.path(), {"--no_logo", "--use_clipboard"}, c.environment);
        EXPECT_EQ(r.out.substr(0, c.message_start.size()), c.message_start) << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(clipboard("UTF8_STRING"), "int x;");
    }
}

}  // namespace
