// Color-scheme files on the command line, checked on the built executable:
// several files load in order into the one scheme, and a file that fails ends
// the run with status 1 before the banner, printing the loader's messages only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

using program_run::banner;

// A trivial source written as a.cpp for every case; the run must leave it byte for byte as
// written, whether it succeeds or fails.
constexpr const char* source = "int main() { return 0; }\n";

// Scheme files every case can name; each is in the directory of every run.
const std::pair<const char*, const char*> scheme_files[] = {
    {"good.scheme", "tab_size = 2\nkeyword = b\n"},
    {"other.scheme", "background_color = (1, 2, 3)\nkeyword = fg(9, 9, 9)\n"},
    {"bad.scheme", "keyword = b\ncomment = 5\n"},
    {"twice.scheme", "keyword = b\nkeyword = i\n"},
    {"tab0.scheme", "tab_size = 0\nkeyword = b\n"},
    {"unknown.scheme", "foo = b\n"},
    {"utf8.scheme", "// caf\xC3\xA9\nkeyword = b\n"},
};
// One command-line run: the arguments after the executable, all of standard output expected, the
// exit status, and whether out.html exists afterwards, which the cases expect only of runs that
// load every scheme file and colorize a.cpp.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected_out;
    int expected_status;
    bool writes_result;
};

TEST(SchemeCliTest, SchemeFilesOnTheCommandLine) {
    const std::string not_parsed =
        "\n\ncan't parse options file, stopped at line 2\ncan't load options from 'bad.scheme'\n";
    const CliCase cases[] = {
        {"one file", {"--color_file:good.scheme", "a.cpp"}, banner, 0, true},
        {"two files, the same name defined in both", {"--color_file:good.scheme", "--colors_file:other.scheme", "a.cpp"},
         banner, 0, true},
        {"the same file twice", {"--no_logo", "--color_file:good.scheme", "--color_file:good.scheme", "a.cpp"}, "", 0,
         true},
        {"a file that does not parse ends the run before the banner", {"--color_file:bad.scheme", "a.cpp"},
         not_parsed, 1, false},
        {"the other spelling", {"--colors_file:bad.scheme", "a.cpp"}, not_parsed, 1, false},
        {"a bad file after a good one", {"--color_file:good.scheme", "--color_file:bad.scheme", "a.cpp"}, not_parsed,
         1, false},
        {"arguments after a failed file are not examined",
         {"--color_file:bad.scheme", "--color_file:missing.scheme", "--bogus", "a.cpp", "b", "c"}, not_parsed, 1,
         false},
        {"a name defined twice: the message alone, no line end",
         {"--color_file:twice.scheme", "a.cpp"},
         "error during parsing color options: color name 'keyword' alredy defined", 1, false},
        {"tab size 0", {"--color_file:tab0.scheme", "a.cpp"}, "error during parsing color options: invalid tab size",
         1, false},
        {"a name that is no token type",
         {"--color_file:unknown.scheme", "a.cpp"},
         "can't find 'foo' in tokens type, should be one of:\npunct\nkeyword\nid\ndirective\nnumber\nchar_lit\n"
         "string_lit\nother\nheader_name\ncomment\ntrigraph\nesq_seq\nbslash_ln\nucn\nnum_suffix\nnum_prefix\n"
         "num_exponent\n",
         1, false},
        {"a byte beyond ASCII: the caller's message only", {"--color_file:utf8.scheme", "a.cpp"},
         "can't load options from 'utf8.scheme'\n", 1, false},
        {"an empty path", {"--color_file:", "a.cpp"},
         "error: can't open file for reading\ncan't load options from ''\n", 1, false},
        {"a good file, then an unknown option", {"--color_file:good.scheme", "--bogus"},
         "error, unrecognized option \"--bogus\"\n" + program_run::usage, 255, false},
    };
    // Each case runs in a fresh directory holding a.cpp and every scheme file, so a case may name
    // any of them and no run sees another's out.html.
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        program_run::TempDir dir;
        program_run::write_file(dir / "a.cpp", source);
        for (const auto& [name, text] : scheme_files) program_run::write_file(dir / name, text);

        // Runs with no hooks, under the default two-minute deadline.
        const program_run::Result r = program_run::run_in(dir.path(), c.args);
        EXPECT_EQ(r.out, c.expected_out);
        // Every message, errors and the usage text included, is expected on standard output;
        // standard error stays empty in every case.
        EXPECT_EQ(r.err, "");
        // The unknown-option case expects 255, the shell's view of an exit with -1; a run killed
        // by a signal would show -1 here and fail its case.
        EXPECT_EQ(r.status, c.expected_status);
        EXPECT_EQ(std::filesystem::exists(dir / "out.html"), c.writes_result);
        EXPECT_EQ(program_run::read_file(dir / "a.cpp"), source);
    }
}

// Later files overlay earlier ones: the first sets the tab size, the second the
// page background, and neither undoes the other.
TEST(SchemeCliTest, LaterFilesOverlayEarlierOnesInTheResult) {
    program_run::TempDir dir;
    program_run::write_file(dir / "tab.cpp", "\tx\n");
    for (const auto& [name, text] : scheme_files) program_run::write_file(dir / name, text);

    // --no_logo and --no_site_link keep the banner and site link out; good.scheme (tab size 2)
    // loads before other.scheme (page (1, 2, 3)), and neither file sets what the other sets.
    const program_run::Result r = program_run::run_in(
        dir.path(), {"--no_logo", "--no_site_link", "--color_file:good.scheme",
                     "--color_file:other.scheme", "tab.cpp"});
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string html = program_run::read_file(dir / "out.html");
    // rfind at position 0 tests only for a prefix: the page must open with this table, its bgcolor
    // #010203 being other.scheme's (1, 2, 3) in hex.
    EXPECT_EQ(html.rfind("<table width = \"100%\" bgcolor=\"#010203\">", 0), 0u) << html;
    // Tab size 2 from the first file: the tab at column 0 becomes two blanks.
    const std::size_t x = html.find('x', html.find("monospace"));
    ASSERT_NE(x, std::string::npos) << html;
    // Counts the blanks directly before x, walking back until a non-blank or the start of the
    // page.
    std::size_t blanks = 0;
    while (blanks < x && html[x - 1 - blanks] == ' ') ++blanks;
    EXPECT_EQ(blanks, 2u) << html;
}

}  // namespace
