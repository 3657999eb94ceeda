// The result file on POSIX systems, in the process itself: what it does with
// the signals it holds back while the temporary file exists, and that every
// way out removes that file and gives the thread its signal mask back.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/result_file.h"
#include "program_run.h"

namespace {

using program_run::list_dir;
using program_run::read_file;
using program_run::TempDir;
using program_run::write_file;

volatile sig_atomic_t handled = 0;
void count_signal(int) { handled = handled + 1; }

/// The thread's mask as far as the result file touches it.
std::string held_signals() {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    std::string out;
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) out += sigismember(&mask, s) == 1 ? '1' : '0';
    return out;
}

const std::string old_content = "old result\n";
const std::string new_content(3 << 20, 'x');  // more than one block

/// Each case with the signal raised before anything is written, and after
/// two MiB, when the blocks go through the writing thread.
template <class Case, std::size_t N>
std::vector<std::pair<Case, std::size_t>> cases_by_start(const Case (&cases)[N]) {
    std::vector<std::pair<Case, std::size_t>> out;
    for (const Case& c : cases)
        for (const std::size_t start : {std::size_t(0), std::size_t(2) << 20}) out.emplace_back(c, start);
    return out;
}

// A SIGTERM raised while the file is open is held until the next write. What
// happens then depends on what the caller made of the signal: its handler
// runs once the temporary file is gone, and the write fails; a signal it
// blocks or ignores does not stop the file. The same whether the signal comes
// before the first block or once a large file's blocks go through a thread of
// their own.
TEST(ResultFilePosixTest, SignalWhileOpenDependsOnTheCallersDisposition) {
    struct Case {
        const char* name;
        void (*disposition)(int);
        bool caller_blocks;
        bool written;
    };
    const Case cases[] = {
        {"handler of the caller's", count_signal, false, false},
        {"blocked by the caller", count_signal, true, true},
        {"ignored by the caller", SIG_IGN, false, true},
    };
    for (const auto& [c, before_signal] : cases_by_start(cases)) {
        SCOPED_TRACE(std::string(c.name) + ", after " + std::to_string(before_signal) + " bytes");
        TempDir dir;
        write_file(dir / "out.html", old_content);
        struct sigaction action {}, previous{};
        action.sa_handler = c.disposition;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(sigaction(SIGTERM, &action, &previous), 0);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        if (c.caller_blocks) pthread_sigmask(SIG_BLOCK, &term, nullptr);
        const std::string mask_before = held_signals();
        handled = 0;
        {
            ResultFile file;
            ASSERT_TRUE(file.open((dir / "out.html").c_str()));
            ASSERT_TRUE(file.write(new_content.data(), before_signal));
            raise(SIGTERM);
            EXPECT_EQ(handled, 0);  // held back while the temporary file exists
            const bool wrote =
                file.write(new_content.data() + before_signal, new_content.size() - before_signal);
            EXPECT_EQ(wrote, c.written);
            EXPECT_EQ(handled, 0 + (c.written ? 0 : 1));
            EXPECT_EQ(file.commit(), c.written);
        }
        EXPECT_EQ(held_signals(), mask_before);
        EXPECT_EQ(list_dir(dir.path()), "out.html");
        EXPECT_EQ(read_file(dir / "out.html"), c.written ? new_content : old_content);
        if (c.caller_blocks) {
            int taken = 0;
            sigwait(&term, &taken);  // the caller's own, still pending
            pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
        }
        sigaction(SIGTERM, &previous, nullptr);
    }
}

// Every way out: the temporary file is gone, the mask is as before, and the
// old file is kept unless the commit went through.
TEST(ResultFilePosixTest, EveryWayOutCleansUp) {
    struct Case {
        const char* name;
        const char* target;
        bool opens;
        bool writes;
        bool commits;
    };
    const Case cases[] = {
        {"committed", "out.html", true, true, true},
        {"given up after writing (an exception, an early return)", "out.html", true, true, false},
        {"given up before writing", "out.html", true, false, false},
        {"empty path", "", false, false, false},
        {"missing directory", "nodir/out.html", false, false, false},
        {"directory", "sub", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "out.html", old_content);
        std::filesystem::create_directory(dir / "sub");
        const std::string mask_before = held_signals();
        {
            ResultFile file;
            const std::string target = c.target[0] == '\0' ? "" : (dir / c.target).string();
            ASSERT_EQ(file.open(target.c_str()), c.opens);
            if (c.writes) {
                ASSERT_TRUE(file.write(new_content.data(), new_content.size()));
            }
            if (c.commits) {
                ASSERT_TRUE(file.commit());
            }
        }
        EXPECT_EQ(held_signals(), mask_before);
        EXPECT_EQ(list_dir(dir.path()), "out.html sub/");
        EXPECT_EQ(read_file(dir / "out.html"), c.commits ? new_content : old_content);
    }
}

}  // namespace
