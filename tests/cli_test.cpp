// The command line as a user meets it: options, file names, messages, exit
// statuses and which files a run leaves, checked on the built executable.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "program_run.h"

// gcc tells of the address sanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESSOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The flag lets the out-of-memory test below skip itself, since that test limits the address space
// of the run.
#define TESSOR_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TESSOR_ADDRESS_SANITIZER
#define TESSOR_ADDRESS_SANITIZER 0
#endif

namespace {

using program_run::banner;
using program_run::usage;

// Every case starts from this input and ends by checking that a.cpp still holds exactly these
// bytes, so no mix of arguments may overwrite the input file.
constexpr const char* source = "int main() { return 0; }\n";

// One command line and all a run of it must leave behind: standard output, exit status and the
// names in the directory, separated by spaces.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    // The whole of standard output, banner included; error messages are expected here too, since
    // every case expects standard error to be empty.
    std::string expected_out;
    // As the table shows: 255 for argument and clipboard errors, 1 when a scheme file cannot be
    // loaded, 0 on success.
    int expected_status;
    /// Every name in the directory afterwards; a.cpp is always there first.
    const char* expected_files;
};

TEST(CliTest, ArgumentsMessagesAndStatuses) {
    // A third file name is refused before later arguments are looked at, so this message is the
    // same whether the third is a plain name, a word starting with a hyphen, or is followed by
    // --use_clipboard or a scheme file.
    const std::string too_many = "error: more than two file specified\n" + usage;
    const std::string both = "error: specified both filenames and --use_clipboard\n";
    const std::string no_input = "error: can't open file for reading\n";
    // Printed after the banner unless --no_logo came earlier; --rich_clipboard without
    // --use_clipboard is rejected before this check is reached.
    const std::string no_display = "error: no clipboard: DISPLAY and WAYLAND_DISPLAY are not set\n";
    const std::string rich_alone = "error: --rich_clipboard needs --use_clipboard\n";
    // Options are matched as whole strings, so a trailing "=1" or ":x" or a change of case makes
    // the whole argument unknown; the message quotes it as given and adds the usage.
    const auto unrecognized = [](const std::string& arg) {
        return "error, unrecognized option \"" + arg + "\"\n" + usage;
    };
    // Scheme file errors exit with 1 and print no banner, and a missing scheme file ends argument
    // reading before a later "-x" is looked at; an empty argument is taken as a file name.
    const CliCase cases[] = {
        {"no arguments", {}, banner + usage, 255, "a.cpp"},
        {"only --no_logo", {"--no_logo"}, usage, 255, "a.cpp"},
        {"one file writes out.html", {"a.cpp"}, banner, 0, "a.cpp out.html"},
        {"two files", {"a.cpp", "b.html"}, banner, 0, "a.cpp b.html"},
        {"options after file names count", {"a.cpp", "--no_logo"}, "", 0, "a.cpp out.html"},
        {"repeated switch", {"--no_logo", "--no_logo", "a.cpp"}, "", 0, "a.cpp out.html"},
        {"html switches", {"--html_no_spans_eol", "--html_quote_attribute", "--no_site_link", "a.cpp"},
         banner, 0, "a.cpp out.html"},
        {"modern syntax with every other switch",
         {"--modern_syntax", "--html_no_spans_eol", "--html_quote_attribute", "--no_site_link", "a.cpp",
          "--modern_syntax"},
         banner, 0, "a.cpp out.html"},
        {"three files", {"a.cpp", "b.html", "c.html"}, too_many, 255, "a.cpp"},
        {"third argument looks like an option", {"a.cpp", "b.html", "-x"}, too_many, 255, "a.cpp"},
        {"third file before --use_clipboard", {"a.cpp", "b.html", "c.html", "--use_clipboard"},
         too_many, 255, "a.cpp"},
        {"third file before a scheme file", {"a.cpp", "b", "c", "--color_file:missing"}, too_many,
         255, "a.cpp"},
        {"unknown option", {"-x"}, unrecognized("-x"), 255, "a.cpp"},
        {"lone hyphen", {"-"}, unrecognized("-"), 255, "a.cpp"},
        {"case matters", {"--NO_LOGO"}, unrecognized("--NO_LOGO"), 255, "a.cpp"},
        {"no_site_link as the usage shows it", {"--no_site_link:x"},
         unrecognized("--no_site_link:x"), 255, "a.cpp"},
        {"switch with a value", {"--no_logo=1", "a.cpp"}, unrecognized("--no_logo=1"), 255, "a.cpp"},
        {"modern syntax matched whole", {"--modern_syntax=1", "a.cpp"}, unrecognized("--modern_syntax=1"), 255,
         "a.cpp"},
        {"modern syntax with the clipboard", {"--modern_syntax", "--use_clipboard"}, banner + no_display, 255,
         "a.cpp"},
        {"unknown option after a file", {"a.cpp", "--bogus"}, unrecognized("--bogus"), 255, "a.cpp"},
        {"unknown option before a scheme file", {"--bogus", "--color_file:missing"},
         unrecognized("--bogus"), 255, "a.cpp"},
        {"file and clipboard", {"a.cpp", "--use_clipboard"}, both, 255, "a.cpp"},
        {"clipboard and file", {"--use_clipboard", "a.cpp"}, both, 255, "a.cpp"},
        {"clipboard without a display", {"--use_clipboard"}, banner + no_display, 255, "a.cpp"},
        {"rich clipboard", {"--use_clipboard", "--rich_clipboard"}, banner + no_display, 255, "a.cpp"},
        {"rich clipboard before clipboard", {"--rich_clipboard", "--no_logo", "--use_clipboard"}, no_display,
         255, "a.cpp"},
        {"rich clipboard alone", {"--rich_clipboard"}, rich_alone, 255, "a.cpp"},
        {"rich clipboard with a file", {"a.cpp", "--rich_clipboard"}, rich_alone, 255, "a.cpp"},
        {"rich clipboard, clipboard and a file", {"--rich_clipboard", "a.cpp", "--use_clipboard"}, both, 255,
         "a.cpp"},
        {"rich clipboard matched whole", {"--rich_clipboard=1", "--use_clipboard"},
         unrecognized("--rich_clipboard=1"), 255, "a.cpp"},
        {"empty scheme path", {"--color_file:"}, no_input + "can't load options from ''\n", 1, "a.cpp"},
        {"missing scheme file ends the run at once", {"--colors_file:none.txt", "a.cpp", "-x"},
         no_input + "can't load options from 'none.txt'\n", 1, "a.cpp"},
        {"scheme path kept as written", {"--color_file: a.cpp"},
         no_input + "can't load options from ' a.cpp'\n", 1, "a.cpp"},
        {"missing input", {"missing.cpp"}, banner + no_input, 255, "a.cpp"},
        {"empty argument is a file name", {""}, banner + no_input, 255, "a.cpp"},
        {"empty arguments count as names", {"", "", ""}, too_many, 255, "a.cpp"},
        {"input is a directory", {"."}, banner + no_input, 255, "a.cpp"},
    };
    // Each case gets a fresh directory holding only a.cpp, so the listing afterwards shows just
    // what the run wrote; with one file name the output goes to out.html.
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        program_run::TempDir dir;
        program_run::write_file(dir / "a.cpp", source);
        // Whatever desktop the tests run in, clipboard mode finds none.
        const program_run::Result r = program_run::run_in(dir.path(), c.args, [] {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        });
        EXPECT_EQ(r.out, c.expected_out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, c.expected_status);
        // Failed runs must leave no output file, not even an empty one.
        EXPECT_EQ(program_run::list_dir(dir.path()), c.expected_files);
        EXPECT_EQ(program_run::read_file(dir / "a.cpp"), source);
    }
}

// Each switch sets its own field of the options handed to the engine and no
// other.
TEST(CliTest, EngineSwitchesSetTheirOwnField) {
    // The braced lists fill tessor::Options in the order of its fields; the checks below name each
    // field, so a change in that order shows up as a failure.
    struct Case {
        const char* arg;
        tessor::Options expected;
    };
    const Case cases[] = {
        {"--html_no_spans_eol", {true, false, false, false}},
        {"--html_quote_attribute", {false, true, false, false}},
        {"--no_site_link", {false, false, true, false}},
        {"--modern_syntax", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // Mutable strings, because argv needs char*; argc 3 counts the program name, --no_logo and
        // the switch, and the list ends with nullptr.
        std::string prog = "TessorDavavaraz", no_logo = "--no_logo", arg = c.arg;
        char* argv[] = {prog.data(), no_logo.data(), arg.data(), nullptr};
        RunOptions options;
        testing::internal::CaptureStdout();
        const std::optional<int> status = read_arguments(3, argv, options);
        // A valid switch after --no_logo must print nothing.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // No value is what these valid arguments give, as against the exit statuses of the table
        // above.
        EXPECT_EQ(status, std::nullopt);
        EXPECT_EQ(options.engine.html_no_spans_eol, c.expected.html_no_spans_eol);
        EXPECT_EQ(options.engine.html_quote_attribute, c.expected.html_quote_attribute);
        EXPECT_EQ(options.engine.no_site_link, c.expected.no_site_link);
        EXPECT_EQ(options.engine.modern_syntax, c.expected.modern_syntax);
        EXPECT_TRUE(options.no_logo);
        // No file name was given, so file_count stays 0.
        EXPECT_EQ(options.file_count, 0);
    }
}

// Running out of memory anywhere in a run ends in the one catch-all: a
// sparse 1 GiB input cannot be held under a 256 MiB address-space limit.
TEST(CliTest, ExceptionEndsTheRunWithItsMessage) {
#if TESSOR_ADDRESS_SANITIZER
    GTEST_SKIP() << "built with the address sanitizer, which cannot reserve its shadow memory "
                    "under an address-space limit";
#endif
    program_run::TempDir dir;
    {
        program_run::write_file(dir / "big.cpp", "");
        // An empty file extended to 2^30 bytes, 1 GiB, without writing any data, which keeps it
        // sparse on disk.
        std::filesystem::resize_file(dir / "big.cpp", std::uintmax_t(1) << 30);
    }
    const program_run::Result r = program_run::run_in(dir.path(), {"big.cpp"}, [] {
        // 256u << 20 is 268435456 bytes, 256 MiB, set as both the soft and the hard limit: a
        // quarter of the input's size.
        const rlimit limit{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    // The banner comes out before the input is read, so it precedes the catch-all message, and the
    // status is 255 as for the other errors.
    EXPECT_EQ(r.out, banner + "unhandled exception :(\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 255);
    // The failed run leaves no out.html behind.
    EXPECT_EQ(program_run::list_dir(dir.path()), "big.cpp");
}

}  // namespace
