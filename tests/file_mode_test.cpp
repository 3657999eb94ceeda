// File mode: reading the source file, and a result file that is replaced
// whole or not at all, checked on the built executable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/read_file.h"
#include "program_run.h"

namespace {

using program_run::banner;
using program_run::list_dir;
using program_run::read_file;
using program_run::run_in;
using program_run::TempDir;
using program_run::write_file;

TEST(FileModeTest, ReadFileBytes) {
    TempDir dir;
    write_file(dir / "empty", "");
    write_file(dir / "text", std::string("a\0\xFF\r\n", 5));
    struct Case {
        const char* name;
        std::filesystem::path path;
        bool ok;
        std::string message;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", dir / "empty", true, "", ""},
        {"bytes as they are", dir / "text", true, "", std::string("a\0\xFF\r\n", 5)},
        {"missing file", dir / "none", false, "error: can't open file for reading\n", ""},
        {"empty path", "", false, "error: can't open file for reading\n", ""},
        {"directory", dir.path(), false, "error: can't open file for reading\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = {'#'};
        testing::internal::CaptureStdout();
        const bool ok = read_file_bytes(c.path.c_str(), bytes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        }
    }
}

// What is not a regular file ends the run at once with its message. Nothing
// that could wait is opened (a FIFO without a writer would hold the open for
// ever), and a device has no size to read: /dev/null is refused like
// /dev/zero, not taken for an empty file. The deadline turns a hang into a
// failure.
TEST(FileModeTest, InputThatIsNoRegularFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected_out;
        int expected_status;
        std::function<void()> in_child;
    };
    const std::string size_error = "error: can't determine size of file\n";
    const std::string open_error = "error: can't open file for reading\n";
    const Case cases[] = {
        {"FIFO without a writer", {"--no_logo", "fifo"}, size_error, 255, {}},
        // A writer keeps the FIFO open: it still has no size.
        {"FIFO with a writer", {"--no_logo", "fifo"}, size_error, 255, [] { ::open("fifo", O_RDWR); }},
        {"FIFO as color file", {"--no_logo", "--color_file:fifo", "a.cpp"},
         size_error + "can't load options from 'fifo'\n", 1, {}},
        {"directory", {"--no_logo", "sub"}, open_error, 255, {}},
        {"directory as color file", {"--no_logo", "--color_file:sub", "a.cpp"},
         open_error + "can't load options from 'sub'\n", 1, {}},
        {"/dev/null", {"--no_logo", "/dev/null"}, size_error, 255, {}},
        {"/dev/zero", {"--no_logo", "/dev/zero"}, size_error, 255, {}},
        {"/dev/null as color file", {"--no_logo", "--color_file:/dev/null", "a.cpp"},
         size_error + "can't load options from '/dev/null'\n", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "a.cpp", "int x;\n");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        std::filesystem::create_directory(dir / "sub");
        program_run::RunHooks hooks{c.in_child, {}};
        hooks.deadline = std::chrono::seconds(10);
        const program_run::Result r = run_in(dir.path(), c.args, hooks);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.out, c.expected_out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, c.expected_status);
        EXPECT_EQ(list_dir(dir.path()), "a.cpp fifo sub/");
    }
}

constexpr const char* source = "int main() { return 0; }\n";
constexpr const char* old_output = "old result, to be kept on failure\n";

/// What the tool writes for `content`, from a run into a fresh file.
std::string expected_html(const std::string& content) {
    TempDir dir;
    write_file(dir / "ref.cpp", content);
    const program_run::Result r = run_in(dir.path(), {"--no_logo", "ref.cpp", "ref.html"});
    EXPECT_EQ(r.status, 0);
    return read_file(dir / "ref.html");
}

TEST(FileModeTest, SamePathForInputAndOutputReplacesTheInput) {
    TempDir dir;
    write_file(dir / "a.cpp", source);
    const program_run::Result r = run_in(dir.path(), {"a.cpp", "a.cpp"});
    EXPECT_EQ(r.out, banner);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir / "a.cpp"), expected_html(source));
    EXPECT_EQ(list_dir(dir.path()), "a.cpp");
}

TEST(FileModeTest, FailuresLeaveTheOutputAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected_out;
        const char* expected_files;
    };
    const Case cases[] = {
        {"missing input", {"--no_logo", "missing.cpp", "out.html"},
         "error: can't open file for reading\n", "a.cpp out.html sub/"},
        {"directory does not exist", {"--no_logo", "a.cpp", "nodir/out.html"},
         "error: can't open file for writing\n", "a.cpp out.html sub/"},
        {"output is a directory", {"--no_logo", "a.cpp", "sub"},
         "error: can't open file for writing\n", "a.cpp out.html sub/"},
        {"output under a file", {"--no_logo", "a.cpp", "out.html/x"},
         "error: can't open file for writing\n", "a.cpp out.html sub/"},
        // An empty name can never be created: nothing may be written
        // anywhere, not even a temporary file in the current directory.
        {"empty output path", {"--no_logo", "a.cpp", ""},
         "error: can't open file for writing\n", "a.cpp out.html sub/"},
        // The input is read first, so its error is the one reported.
        {"missing input and empty output path", {"--no_logo", "missing.cpp", ""},
         "error: can't open file for reading\n", "a.cpp out.html sub/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "a.cpp", source);
        write_file(dir / "out.html", old_output);
        std::filesystem::create_directory(dir / "sub");
        const program_run::Result r = run_in(dir.path(), c.args);
        EXPECT_EQ(r.out, c.expected_out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(read_file(dir / "out.html"), old_output);
        EXPECT_EQ(list_dir(dir.path()), c.expected_files);
        EXPECT_EQ(list_dir(dir / "sub"), "");
    }
}

// A write that fails part-way (here the file-size limit; a full disk or a
// quota behave alike) must not cost the old result, nor leave a partial file.
// The limit's signal ends a program by default: the tool still reports the
// failed write, as it does where the signal is ignored. The limit is met in
// the first block, and past the first MiB, where a large result's blocks are
// written by a thread of their own.
TEST(FileModeTest, WriteFailingPartWayKeepsTheOldFile) {
    std::string large_source;
    for (int i = 0; i < 100000; ++i) large_source += "int x = 1;  // a line\n";
    struct Limit {
        rlim_t bytes;
        std::string source;
    };
    const Limit limits[] = {{4096, std::string(20000, 'x')}, {rlim_t(3) << 20, large_source}};
    for (const Limit& l : limits) {
        for (const bool signal_ignored : {false, true}) {
            for (const bool output_exists : {true, false}) {
                SCOPED_TRACE(std::string(signal_ignored ? "SIGXFSZ ignored, " : "SIGXFSZ by default, ") +
                             (output_exists ? "output exists, limit " : "no output yet, limit ") +
                             std::to_string(l.bytes));
                TempDir dir;
                write_file(dir / "a.cpp", l.source);
                if (output_exists) write_file(dir / "out.html", old_output);
                const program_run::Result r = run_in(dir.path(), {"a.cpp"}, [signal_ignored, &l] {
                    ::signal(SIGXFSZ, signal_ignored ? SIG_IGN : SIG_DFL);
                    const rlimit limit{l.bytes, l.bytes};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                });
                EXPECT_EQ(r.signal, 0);
                EXPECT_EQ(r.out, banner + "error: can't write to file\n");
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(r.status, 255);
                EXPECT_EQ(list_dir(dir.path()), output_exists ? "a.cpp out.html" : "a.cpp");
                if (output_exists) {
                    EXPECT_EQ(read_file(dir / "out.html"), old_output);
                }
            }
        }
    }
}

// SIGINT, SIGTERM or SIGHUP while the result is on its way: the temporary
// file goes, the old result stays, and the signal then ends the run as it
// ends any program. The signal is sent once the temporary file exists,
// however long that takes; the result is large, so that the run is still
// busy with it then. A signal the caller ignores stays ignored.
TEST(FileModeTest, SignalWhileWritingRemovesTheTemporaryFile) {
    std::string big_source;
    for (int i = 0; i < 40000; ++i)
        big_source += "int f" + std::to_string(i) + "(int a) { return a * 2 + 0x1F; }  // line\n";
    struct Case {
        const char* name;
        int signal;
        bool ignored;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGHUP ignored, as under nohup", SIGHUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "a.cpp", big_source);
        write_file(dir / "out.html", old_output);
        bool sent = false;
        program_run::RunHooks hooks;
        hooks.in_child = [c] {
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            if (c.ignored) ::signal(c.signal, SIG_IGN);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
        };
        hooks.while_running = [&](pid_t pid) {
            if (sent) return;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                if (entry.path().filename().string().rfind(".tessor-", 0) == 0) {
                    ::kill(pid, c.signal);
                    sent = true;
                    return;
                }
            }
        };
        const program_run::Result r = run_in(dir.path(), {"--no_logo", "a.cpp"}, hooks);
        ASSERT_TRUE(sent);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(list_dir(dir.path()), "a.cpp out.html");
        if (c.ignored) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(read_file(dir / "out.html"), expected_html(big_source));
        } else {
            EXPECT_EQ(r.signal, c.signal);
            EXPECT_EQ(read_file(dir / "out.html"), old_output);
        }
    }
}

TEST(FileModeTest, ReplacedFileKeepsItsPermissionBits) {
    TempDir dir;
    write_file(dir / "a.cpp", source);
    write_file(dir / "kept.html", old_output);
    ::chmod((dir / "kept.html").c_str(), 0604);
    const program_run::Result r = run_in(dir.path(), {"--no_logo", "a.cpp", "kept.html"},
                                         [] { ::umask(027); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir / "kept.html"), expected_html(source));
    struct stat st;
    ASSERT_EQ(::stat((dir / "kept.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    // A new file gets what the umask leaves of rw for everyone.
    const program_run::Result r2 = run_in(dir.path(), {"--no_logo", "a.cpp", "new.html"},
                                          [] { ::umask(027); });
    EXPECT_EQ(r2.status, 0);
    ASSERT_EQ(::stat((dir / "new.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Writing through a symbolic link replaces its target, and the link stays.
TEST(FileModeTest, SymbolicLinkIsFollowed) {
    struct Case {
        const char* name;
        bool target_exists;
    };
    for (const Case c : {Case{"existing target", true}, Case{"dangling link", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "a.cpp", source);
        std::filesystem::create_directory(dir / "real");
        if (c.target_exists) write_file(dir / "real" / "target.html", old_output);
        std::filesystem::create_symlink("real/target.html", dir / "link.html");
        const program_run::Result r = run_in(dir.path(), {"--no_logo", "a.cpp", "link.html"});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.html"));
        EXPECT_EQ(read_file(dir / "real" / "target.html"), expected_html(source));
        EXPECT_EQ(list_dir(dir.path()), "a.cpp link.html real/");
        EXPECT_EQ(list_dir(dir / "real"), "target.html");
    }
}

// Standard output is no regular file (here a pipe): it takes the bytes directly.
TEST(FileModeTest, DevStdoutReceivesTheResult) {
    TempDir dir;
    write_file(dir / "a.cpp", source);
    const program_run::Result r = run_in(dir.path(), {"--no_logo", "a.cpp", "/dev/stdout"});
    EXPECT_EQ(r.out, expected_html(source));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(list_dir(dir.path()), "a.cpp");

    // With the banner, the banner comes first: it was printed first.
    const program_run::Result with_banner = run_in(dir.path(), {"a.cpp", "/dev/stdout"});
    EXPECT_EQ(with_banner.out, program_run::banner + expected_html(source));
    EXPECT_EQ(with_banner.status, 0);
}

// Standard output sent to a regular file ("> page.html") that already holds
// lines of the caller's: /dev/stdout names that file through a link, and the
// result goes after those lines and the banner instead of replacing them.
TEST(FileModeTest, DevStdoutIntoAFileKeepsWhatTheFileHolds) {
    for (const bool logo : {false, true}) {
        SCOPED_TRACE(logo ? "with the banner" : "without the banner");
        TempDir dir;
        write_file(dir / "a.cpp", source);
        write_file(dir / "page.html", "<p>before</p>\n");
        const std::string page = (dir / "page.html").string();
        std::vector<std::string> args{"a.cpp", "/dev/stdout"};
        if (!logo) args.insert(args.begin(), "--no_logo");
        program_run::RunHooks hooks;
        hooks.in_child = [&] {
            const int fd = ::open(page.c_str(), O_WRONLY | O_APPEND);
            ::dup2(fd, 1);
            ::close(fd);
        };
        const program_run::Result r = program_run::run_in(dir.path(), args, hooks);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(dir / "page.html"),
                  "<p>before</p>\n" + (logo ? program_run::banner : std::string()) + expected_html(source));
        EXPECT_EQ(list_dir(dir.path()), "a.cpp page.html");
    }
}

}  // namespace
