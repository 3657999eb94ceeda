// The engine as a program embedding it sees it: through the public header
// alone. The golden sources give their golden HTML, a scheme text loads or
// fails with the command line's messages and leaves the scheme alone on
// failure, and calls from several threads at once give what each gives alone.
#include "tessor/tessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path e2e_dir = fs::path(TESSOR_SOURCE_DIR) / "tests" / "e2e";

// Binary mode keeps CR LF as they are on disk; a file that cannot be opened reads as an empty
// string rather than failing.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Casts each unit to char, so only ASCII comes out as itself; used just to label traces.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Field by field, every byte of every style included.
bool same_scheme(const tessor::ColorScheme& a, const tessor::ColorScheme& b) {
    // Stricter than styles_equal: color bytes are compared even where their flag is clear, so a
    // load that touched only hidden bytes still counts as a change.
    for (int t = 0; t < tessor::token_type_count; ++t) {
        const tessor::TokenStyle& x = a.styles[t];
        const tessor::TokenStyle& y = b.styles[t];
        if (x.has_color != y.has_color || x.color != y.color || x.has_background != y.has_background ||
            x.background != y.background || x.italic != y.italic || x.bold != y.bold)
            return false;
    }
    return a.page_background == b.page_background && a.tab_size == b.tab_size;
}

// What a golden case's NAME.args asks of the engine: the switches as
// options, and every scheme file (named relative to tests/e2e) loaded in turn
// over the default scheme.
struct CaseSetup {
    tessor::ColorScheme scheme = tessor::default_scheme();
    tessor::Options options;
};

CaseSetup setup_from_args(const fs::path& args_file) {
    CaseSetup setup;
    // No .args file means the default scheme with default Options.
    if (!fs::exists(args_file)) return setup;
    std::istringstream words(read_file(args_file));
    // Words split on any white space, so the switches may share a line or take one each.
    for (std::string w; words >> w;) {
        const std::string_view arg = w;
        if (arg == "--html_no_spans_eol") {
            setup.options.html_no_spans_eol = true;
        } else if (arg == "--html_quote_attribute") {
            setup.options.html_quote_attribute = true;
        } else if (arg == "--no_site_link") {
            setup.options.no_site_link = true;
        } else if (arg == "--modern_syntax") {
            setup.options.modern_syntax = true;
        } else if (arg.rfind("--color_file:", 0) == 0 || arg.rfind("--colors_file:", 0) == 0) {
            const std::string name(arg.substr(arg.find(':') + 1));
            std::string messages;
            // Each file loads over the scheme built so far, so later files layer on earlier ones;
            // a failed load leaves the scheme as it was and prints the loader's messages.
            EXPECT_TRUE(tessor::load_color_scheme(read_file(e2e_dir / name), setup.scheme, messages)) << messages;
        } else {
            ADD_FAILURE() << "no meaning for " << w << " in " << args_file;
        }
    }
    return setup;
}

TEST(ApiTest, GoldenSourcesGiveTheGoldenHtml) {
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(e2e_dir)) {
        const fs::path ext = e.path().extension();
        if (ext == ".c" || ext == ".cpp") sources.push_back(e.path());
    }
    // Directory order is unspecified; sorting gives a fixed case order and a fixed source for each
    // thread job below.
    std::sort(sources.begin(), sources.end());
    ASSERT_FALSE(sources.empty());
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        fs::path args_file = source, expected_file = source;
        args_file.replace_extension(".args");
        expected_file.replace_extension(".html");
#ifdef _WIN32
        // Where the ANSI code page reads a source differently, the Windows
        // result has a file of its own.
        const fs::path ansi_file = e2e_dir / "windows-1252" / expected_file.filename();
        // The override applies only when that file exists; otherwise the shared golden HTML is
        // expected.
        if (fs::exists(ansi_file)) expected_file = ansi_file;
#endif
        const CaseSetup setup = setup_from_args(args_file);
        const std::u16string text = tessor::decode_source(read_file(source));
        // Both sides are raw bytes, so line ends and every character of the HTML must match
        // exactly.
        EXPECT_EQ(tessor::colorize_html(text, setup.scheme, setup.options), read_file(expected_file));
    }
}

TEST(ApiTest, DecodeSourceReadsMarksAndCodePages) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"nothing", "", u""},
        {"UTF-16 little-endian", std::string("\xFF\xFE" "a\0\xE9\0", 6), u"a\u00E9"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0a\x20\xAC", 6), u"a\u20AC"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
#ifndef _WIN32
        // Without a mark, Windows reads every byte in its ANSI code page.
        {"valid UTF-8 without a mark", "caf\xC3\xA9", u"caf\u00E9"},
#endif
        {"anything else by the 8-bit code page", "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
        {"a zero byte is kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases list expected units directly: a mark picks UTF-16 or UTF-8 and is dropped, and
        // a zero byte is kept rather than ending the text.
        EXPECT_EQ(tessor::decode_source(c.bytes), c.text);
    }
}

TEST(ApiTest, ColorizeHtmlOfNothingIsTheFrame) {
    tessor::Options options;
    options.no_site_link = true;
    // Even an empty text gets the table and div frame; no_site_link keeps anything after the
    // closing tags out of the expected string.
    EXPECT_EQ(tessor::colorize_html(u"", tessor::default_scheme(), options),
              R"(<table width = "100%" bgcolor="#F2F2F2"><tr><td><div style="white-space:pre;font-family:monospace">)"
              R"(</div></td></tr></table>)");
}

// Positions are 32-bit: a longer text is refused before anything reads it.
TEST(ApiTest, TextTooLongForPositionsIsRefused) {
    const char16_t unit = u'x';
    // 2^31 units is one past the largest 32-bit signed position; the view covers a single real
    // unit, so the test can pass only if the length is refused before any unit is read.
    const std::u16string_view too_long(&unit, std::size_t(1) << 31);
    EXPECT_THROW(tessor::colorize_html(too_long, tessor::default_scheme()), std::length_error);
}

TEST(ApiTest, LoadColorSchemeLoadsOrLeavesTheSchemeAlone) {
    // The expected list is the scheme loader's valid names in its table order, each followed by
    // '\n'.
    const std::string unknown_name_list =
        "punct\nkeyword\nid\ndirective\nnumber\nchar_lit\nstring_lit\nother\nheader_name\ncomment\n"
        "trigraph\nesq_seq\nbslash_ln\nucn\nnum_suffix\nnum_prefix\nnum_exponent\n";
    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        std::string messages;
    };
    const Case cases[] = {
        {"a good text", "tab_size = 2\nbackground_color = (1, 2, 3)\nkeyword = fg(9, 8, 7), i\n", true, ""},
        {"a text that does not parse, after statements that set values",
         "tab_size = 2\nbackground_color = (1, 2, 3)\nkeyword = i\ncomment = 5\n", false,
         "\n\ncan't parse options file, stopped at line 4\n"},
        {"a bad value", "tab_size = 2\nkeyword = fg(0, 0, 256)\n", false,
         "error during parsing color options: color component should be in 0-255 range (got 256)"},
        {"a name defined twice", "keyword = b\nkeyword = i\n", false,
         "error during parsing color options: color name 'keyword' alredy defined"},
        {"a name that is no token type, after a good one", "punct = b\nzoo = i\n", false,
         "can't find 'zoo' in tokens type, should be one of:\n" + unknown_name_list},
        {"a byte beyond ASCII", "keyword = b // caf\xC3\xA9\n", false, ""},
    };
    const tessor::ColorScheme defaults = tessor::default_scheme();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tessor::ColorScheme scheme = defaults;
        // Seeding "left over" shows that messages are replaced rather than appended, on success
        // and on each kind of failure.
        std::string messages = "left over";
        EXPECT_EQ(tessor::load_color_scheme(c.text, scheme, messages), c.loaded);
        EXPECT_EQ(messages, c.messages);
        if (c.loaded) {
            EXPECT_EQ(scheme.tab_size, 2);
            EXPECT_TRUE(scheme.page_background == (tessor::RgbColor{1, 2, 3}));
            const tessor::TokenStyle& k = scheme.styles[tessor::keyword];
            EXPECT_TRUE(k.has_color && k.color == (tessor::RgbColor{9, 8, 7}) && k.italic && !k.bold);
            // Checks that the load did not change what default_scheme returns.
            EXPECT_TRUE(same_scheme(tessor::default_scheme(), defaults));
        } else {
            // Failure must leave every byte of the scheme alone, even where earlier statements
            // (tab_size, background_color, punct) already ran before the error.
            EXPECT_TRUE(same_scheme(scheme, defaults));
        }
    }
}

// Each job is one text with its own scheme and options. Run alone first, then
// all at once, each several times over; every run must give what the job gave
// alone.
TEST(ApiTest, ThreadsColorizingAtOnceGetWhatEachGetsAlone) {
    struct Job {
        std::u16string text;
        tessor::ColorScheme scheme;
        tessor::Options options;
        std::string alone;
    };
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(e2e_dir)) {
        const fs::path ext = e.path().extension();
        if (ext == ".c" || ext == ".cpp") sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    ASSERT_FALSE(sources.empty());

    const std::string schemes[] = {
        "",  // the default scheme
        "tab_size = 8\nbackground_color = (0, 0, 0)\nkeyword = fg(255, 255, 0), b\ncomment = fg(0, 255, 0), i\n",
        "id = bg(200, 200, 255)\npunct = fg(255, 0, 0)\n",
    };
    std::vector<Job> jobs;
    // Eight jobs: k cycles through the sources, the three scheme texts and the option bits, so
    // neighbouring jobs differ.
    for (int k = 0; k < 8; ++k) {
        Job job;
        std::u16string text = tessor::decode_source(read_file(sources[std::size_t(k) % sources.size()]));
        // Texts of different lengths, long enough for the runs to overlap.
        for (int r = 0; r < 10 * (k + 1); ++r) job.text += text;
        job.scheme = tessor::default_scheme();
        std::string messages;
        const std::string& scheme_text = schemes[std::size_t(k) % std::size(schemes)];
        if (!scheme_text.empty()) {
            EXPECT_TRUE(tessor::load_color_scheme(scheme_text, job.scheme, messages)) << messages;
        }
        // Bits of k pick the switches, e.g. k = 5 sets html_no_spans_eol and no_site_link;
        // modern_syntax is on for k = 1, 4 and 7.
        job.options.html_no_spans_eol = k & 1;
        job.options.html_quote_attribute = k & 2;
        job.options.no_site_link = k & 4;
        job.options.modern_syntax = k % 3 == 1;
        // The reference output is made on this thread before any other thread runs.
        job.alone = tessor::colorize_html(job.text, job.scheme, job.options);
        jobs.push_back(job);
    }

    // One counter per thread, written only by its own thread and read only after join, so plain
    // ints suffice.
    std::vector<int> mismatches(jobs.size(), 0);
    // Threads spin on this flag so that all of them start colorizing at about the same moment.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // `jobs` is not resized after this point, so the references the threads take by index stay
    // valid.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        threads.emplace_back([&jobs, &mismatches, &go, i] {
            while (!go) std::this_thread::yield();
            const Job& job = jobs[i];
            for (int round = 0; round < 20; ++round) {
                if (tessor::colorize_html(job.text, job.scheme, job.options) != job.alone) ++mismatches[i];
                // Loading a scheme at the same time as the others colorize.
                tessor::ColorScheme scheme = tessor::default_scheme();
                std::string messages;
                // A failed load, any message or a missing bold all count as a mismatch for this
                // thread.
                if (!tessor::load_color_scheme("keyword = b\n", scheme, messages) || !messages.empty() ||
                    !scheme.styles[tessor::keyword].bold)
                    ++mismatches[i];
            }
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Labels each job by its first 40 units, enough to tell which source it repeats.
        SCOPED_TRACE(narrow(jobs[i].text.substr(0, 40)));
        EXPECT_EQ(mismatches[i], 0);
    }
}

}  // namespace
