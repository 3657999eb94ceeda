// The color-scheme file loader: scheme texts and what loading them leaves in
// the scheme, reports, or ends the run with; and the command line's loading
// of scheme files by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "app/color_file.h"
#include "scheme/scheme_file.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory for the scheme files of one test, removed afterwards.
class SchemeFileTest : public testing::Test {
protected:
    // The name joins two draws of std::random_device, so test processes running side by side are
    // unlikely to share a directory.
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("tessor_scheme_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    // The error_code form of remove_all keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Writes in binary mode so CR bytes and bytes beyond ASCII reach the file unchanged, and
    // returns the full path in the form load takes.
    std::string write_file(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // What one load ended in, filled the same way by load and load_text so a Row can be checked
    // against either.
    struct Outcome {
        bool loaded = false;
        std::optional<int> exit_status;  // set when the load ended the run
        std::string out;                 // what the command line prints
    };

    // Loads the file `path` into `scheme` as the command line does, capturing
    // standard output.
    static Outcome load(const std::string& path, ColorScheme& scheme) {
        // Capture starts before the load and is collected after the catch, so the printed messages
        // are kept whether the loader returns or throws SchemeFileExit; the exception's status
        // becomes exit_status and loaded stays false.
        Outcome o;
        testing::internal::CaptureStdout();
        try {
            o.loaded = load_color_scheme(path.c_str(), scheme);
        } catch (const SchemeFileExit& e) {
            o.exit_status = e.status;
        }
        o.out = testing::internal::GetCapturedStdout();
        return o;
    }

    // Loads the scheme text `text` into `scheme` with the engine's loader.
    static Outcome load_text(const std::string& text, ColorScheme& scheme) {
        Outcome o;
        // Preset so that rows expecting empty or exact messages also show the loader replaces the
        // string instead of appending to it.
        std::string messages = "left over";
        const SchemeLoadStatus status = load_scheme_text(text, scheme, messages);
        o.loaded = status == SchemeLoadStatus::loaded;
        // ends_run is recorded as status 1, the status the command line exits with for such a
        // file, so rows read alike for both loaders.
        if (status == SchemeLoadStatus::ends_run) o.exit_status = 1;
        o.out = messages;
        return o;
    }

    // Set afresh in each SetUp; write_file and the unreadable-file rows build their paths under
    // it.
    fs::path dir_;
};

// Names of the 19 style slots, for describing a scheme; 9 and 10 have no
// scheme-file name.
const char* const slot_names[token_type_count] = {
    "punct",   "keyword",  "id",      "directive", "number", "char_lit",   "string_lit",
    "other",   "header_name", "9",    "10",        "comment", "trigraph",  "esq_seq",
    "bslash_ln", "ucn",    "num_suffix", "num_prefix", "num_exponent",
};

// Formats a color as "(r,g,b)" with no blanks, the form used in every expected description, e.g.
// (255,255,255).
std::string rgb(RgbColor c) {
    // Built by appending: gcc 12 warns falsely on "(" + std::string.
    std::string s = "(";
    s += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    return s;
}

// Compares all six fields, the color bytes included even when their flag is clear, so a style with
// has_color false still differs from one holding other bytes.
bool same_bytes(const TokenStyle& a, const TokenStyle& b) {
    return a.has_color == b.has_color && a.color == b.color && a.has_background == b.has_background &&
           a.background == b.background && a.italic == b.italic && a.bold == b.bold;
}

// A style in the file's own syntax. Color bytes behind a clear flag are shown
// with "~" when they are not those of blank_style, since the HTML writer sees
// the text color bytes even without the flag.
std::string describe(const TokenStyle& s) {
    // Parts are joined by ',' in the order text color, background, italic, bold, whatever order
    // the file gave: fg(1,1,1), i, fg(2,2,2), bg(3,3,3), b, i, bg(4,4,4) is described as
    // fg(2,2,2),bg(4,4,4),i,b.
    std::string parts;
    auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : ",") + part; };
    if (s.has_color) add("fg" + rgb(s.color));
    else if (!(s.color == blank_style.color)) add("~fg" + rgb(s.color));
    if (s.has_background) add("bg" + rgb(s.background));
    else if (!(s.background == blank_style.background)) add("~bg" + rgb(s.background));
    if (s.italic) add("i");
    if (s.bold) add("b");
    return parts;
}

// Everything in `scheme` that differs from a newly made scheme (all blank,
// black page, tab size 0), in slot order: "tab=8 page=(1,2,3) keyword=b".
std::string describe(const ColorScheme& scheme) {
    // The reference is a default-constructed ColorScheme, not one given set_default_scheme,
    // matching the fresh scheme each row loads into.
    const ColorScheme fresh;
    std::string d;
    auto add = [&](const std::string& part) { d += (d.empty() ? "" : " ") + part; };
    if (scheme.tab_size != fresh.tab_size) add("tab=" + std::to_string(scheme.tab_size));
    if (!(scheme.page_background == fresh.page_background)) add("page=" + rgb(scheme.page_background));
    // Slots are visited by index, not in file order: the example file defines keyword, comment,
    // string_lit, char_lit, trigraph and is described keyword, char_lit, string_lit, comment,
    // trigraph.
    for (int t = 0; t < token_type_count; ++t)
        if (!same_bytes(scheme.styles[t], fresh.styles[t]))
            add(std::string(slot_names[t]) + "=" + describe(scheme.styles[t]));
    return d;
}

std::string parse_failure(int line) {
    return "\n\ncan't parse options file, stopped at line " + std::to_string(line) + "\n";
}

// Exercises most of the syntax at once: a line comment, tab size, page background, fg with bold, a
// blank before '(' and a trailing block comment, two statements joined by ';' with a copy of an
// earlier name, and a background alone.
const std::string example_file =
    "// light scheme\n"
    "tab_size = 4\n"
    "background_color = (255, 255, 255)\n"
    "keyword = fg(0, 0, 255), b\n"
    "comment = fg (128,128,128), i   /* grey italics */\n"
    "string_lit = fg(0,100,0); char_lit = string_lit\n"
    "trigraph = bg(220, 190, 220)\n";

// The char_lit copy of string_lit shows the same fg(0,100,0); trigraph shows only bg, its text
// color flag clear and its bytes those of blank_style.
const std::string example_loaded =
    "tab=4 page=(255,255,255) keyword=fg(0,0,255),b char_lit=fg(0,100,0) string_lit=fg(0,100,0) "
    "comment=fg(128,128,128),i trigraph=bg(220,190,220)";

// The 17 names a scheme file accepts, in slot order; the two unnamed entries of slot_names are
// absent, and each name ends with a line end.
const std::string unknown_name_list =
    "punct\nkeyword\nid\ndirective\nnumber\nchar_lit\nstring_lit\nother\nheader_name\ncomment\n"
    "trigraph\nesq_seq\nbslash_ln\nucn\nnum_suffix\nnum_prefix\nnum_exponent\n";

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb"; a CR already in the text is left as it
// is.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each row is loaded into a newly made scheme (not the default one), so that
// `scheme` lists everything the load wrote: the applied definitions, the tab
// size and the page background, or nothing at all when the load failed.
struct Row {
    // Names the row in the trace; in UnreadableFileFailsWithTheReadersMessage the text field holds
    // a path instead of a scheme text.
    const char* label;
    std::string text;
    // loads means loaded with no exit status, fails means neither, ends_run means exit status 1.
    enum { loads, fails, ends_run } result;
    std::string out;     // the messages, as the command line prints them
    std::string scheme;  // describe() of the scheme afterwards
};

TEST_F(SchemeFileTest, TextsAndTheirOutcome) {
    // 300 nines are far beyond int, showing that such a component is reported as 2147483647
    // instead of wrapping.
    const std::string digits300(300, '9');
    // In every row that fails or ends the run the scheme column is empty: no definition, tab size
    // or background reaches the scheme unless the whole load succeeds. Names apply in ascending
    // order, so for zeta, punct, alpha the unknown alpha is met first, and for punct, zoo nothing
    // is applied though punct sorts first.
    const Row rows[] = {
        // Well-formed files.
        {"the example file", example_file, Row::loads, "", example_loaded},
        {"the example file with CR LF line ends", with_crlf(example_file), Row::loads, "", example_loaded},
        {"statements on one line, the last ended by ';'",
         "tab_size = 2; background_color = (1,2,3); keyword = b;", Row::loads, "",
         "tab=2 page=(1,2,3) keyword=b"},
        {"two statements on one line with a comment before ';'",
         "comment = fg(1,2,3) /* x */ ; keyword = comment\n", Row::loads, "",
         "keyword=fg(1,2,3) comment=fg(1,2,3)"},
        {"line ends and comments between the tokens of a statement",
         "keyword\n=\n fg /* c */ (\n 1 ,\n// r\n 2,3\n)\t, b // end\n", Row::loads, "", "keyword=fg(1,2,3),b"},
        {"attributes repeat; the last fg and bg win", "keyword = fg(1,1,1), i, fg(2,2,2), bg(3,3,3), b, i, bg(4,4,4)\n",
         Row::loads, "", "keyword=fg(2,2,2),bg(4,4,4),i,b"},
        {"a background alone, no text color", "ucn = bg(5, 6, 7)\n", Row::loads, "", "ucn=bg(5,6,7)"},
        {"a copy of a blank definition", "id = fg(1,1,1)\nkeyword = i\nnumber = keyword\n", Row::loads, "",
         "keyword=i id=fg(1,1,1) number=i"},
        {"components 0 and 255, leading zeros", "keyword = fg(0, 00255, 255)\n", Row::loads, "",
         "keyword=fg(0,255,255)"},
        {"tab size 100 is the largest", "tab_size = 100\nkeyword = b\n", Row::loads, "", "tab=100 keyword=b"},
        {"tab size 1", "tab_size = 1\nkeyword = b\n", Row::loads, "", "tab=1 keyword=b"},
        {"a block comment left open between statements hides the rest",
         "keyword = b\n/* open\ncomment = nonsense\n", Row::loads, "", "keyword=b"},
        {"names are applied in ascending order, the first unknown one ends the run",
         "zeta = i\npunct = b\nalpha = i\n", Row::ends_run,
         "can't find 'alpha' in tokens type, should be one of:\n" + unknown_name_list, ""},
        {"names before the unknown one in that order are not applied either", "punct = b\nzoo = i\n",
         Row::ends_run, "can't find 'zoo' in tokens type, should be one of:\n" + unknown_name_list, ""},

        // Files that do not parse: the line named.
        {"an empty file", "", Row::fails, parse_failure(1), ""},
        {"comments and white space only", "// nothing\n\n/* here */\n", Row::fails, parse_failure(1), ""},
        {"a tab size alone (a definition is required); the scheme keeps its own", "tab_size = 8\n", Row::fails,
         parse_failure(1), ""},
        {"a background alone; the scheme keeps its own", "background_color = (1,2,3)\n", Row::fails,
         parse_failure(1), ""},
        {"tab_size after the background statement is a bad first definition",
         "background_color = (1,2,3)\ntab_size = 8\nkeyword = b\n", Row::fails, parse_failure(1), ""},
        {"a second tab statement is a bad first definition", "tab_size = 2\ntab_size = 3\nkeyword = b\n",
         Row::fails, parse_failure(1), ""},
        {"tab_size after a definition", "keyword = b\ntab_size = 8\n", Row::fails, parse_failure(2), ""},
        {"a missing final line end, first statement", "keyword = b", Row::fails, parse_failure(1), ""},
        {"a missing final line end, later statement", "keyword = b\ncomment = i", Row::fails, parse_failure(2), ""},
        {"a bad statement after good ones names its own line",
         "// head\ntab_size = 2\n\nkeyword = b\n\n  /* c */ comment = 5\nid = b\n", Row::fails, parse_failure(6),
         ""},
        {"a bad statement after good ones, CR LF", with_crlf("keyword = b\n\ncomment = 5\n"), Row::fails,
         parse_failure(3), ""},
        {"a bad first statement names line 1 wherever it is", "\n\n// three\n\nkeyword = 5\n", Row::fails,
         parse_failure(1), ""},
        {"anything after the last definition", "keyword = b\n)\n", Row::fails, parse_failure(2), ""},
        {"a block comment left open inside a first statement", "keyword = b /* open\ncomment = i\n", Row::fails,
         parse_failure(1), ""},
        {"a block comment left open inside a later statement", "comment = i\nkeyword = b /* open\nid = i\n",
         Row::fails, parse_failure(2), ""},
        {"'keyword = id': the i is an attribute, the d is left over", "id = b\nkeyword = id\n", Row::fails,
         parse_failure(2), ""},
        {"'number = bslash_ln' fails the same way", "comment = b\nkeyword = b\nnumber = bslash_ln\n", Row::fails,
         parse_failure(3), ""},
        {"a capital letter", "Keyword = b\n", Row::fails, parse_failure(1), ""},
        {"a blank inside a name", "key word = b\n", Row::fails, parse_failure(1), ""},
        {"a digit in a name", "keyword2 = b\n", Row::fails, parse_failure(1), ""},
        {"an attribute list ending in ','", "keyword = b,\n", Row::fails, parse_failure(1), ""},
        {"a bad color in a list of attributes", "comment = i\nkeyword = i, fg(1,2)\n", Row::fails,
         parse_failure(2), ""},
        {"a line end before ';' is the end of that statement", "keyword = b\n;\n", Row::fails, parse_failure(2),
         ""},

        // Errors that end the run from inside the load, even in a statement
        // that would fail to parse anyway.
        {"a name defined twice", "keyword = b\nkeyword = i\n", Row::ends_run,
         "error during parsing color options: color name 'keyword' alredy defined", ""},
        {"a name defined twice, the second statement unfinished", "comment = b\ncomment", Row::ends_run,
         "error during parsing color options: color name 'comment' alredy defined", ""},
        {"a copy before the source is defined", "char_lit = string_lit\nstring_lit = fg(0,100,0)\n",
         Row::ends_run, "error during parsing color options: color name 'string_lit' not defined", ""},
        {"a copy of itself is the blank style just defined", "keyword = keyword\n", Row::loads, "", ""},
        {"a bad color alone falls back to a copy of the name 'fg'", "comment = i\nkeyword = fg(1,2)\n",
         Row::ends_run, "error during parsing color options: color name 'fg' not defined", ""},
        {"a component of 256", "keyword = fg(0, 0, 256)\n", Row::ends_run,
         "error during parsing color options: color component should be in 0-255 range (got 256)", ""},
        {"a 300-digit component saturates", "keyword = fg(" + digits300 + ", 0, 0)\n", Row::ends_run,
         "error during parsing color options: color component should be in 0-255 range (got 2147483647)", ""},
        {"a component one beyond the int range", "keyword = bg(1, 2147483648, 0)\n", Row::ends_run,
         "error during parsing color options: color component should be in 0-255 range (got 2147483647)", ""},
        {"a bad component in a color that never closes", "keyword = fg(1, 2, 999\n", Row::ends_run,
         "error during parsing color options: color component should be in 0-255 range (got 999)", ""},
        {"a bad component in the background", "background_color = (256, 0, 0)\nkeyword = b\n", Row::ends_run,
         "error during parsing color options: color component should be in 0-255 range (got 256)", ""},
        {"tab size 101", "tab_size = 101\nkeyword = b\n", Row::ends_run,
         "error during parsing color options: invalid tab size", ""},
        {"tab size 0 (tabs would have no width)", "tab_size = 0\nkeyword = b\n", Row::ends_run,
         "error during parsing color options: invalid tab size", ""},
        {"a 300-digit tab size", "tab_size = " + digits300 + "\nkeyword = b\n", Row::ends_run,
         "error during parsing color options: invalid tab size", ""},
        {"a name that is no token type", "foo = b\n", Row::ends_run,
         "can't find 'foo' in tokens type, should be one of:\n" + unknown_name_list, ""},

        // Bytes that are not ASCII: rejected without a message.
        {"a UTF-8 comment", "// caf\xC3\xA9\nkeyword = b\n", Row::fails, "", ""},
        {"a byte-order mark", "\xEF\xBB\xBFkeyword = b\n", Row::fails, "", ""},
        {"a single byte 128 at the end", "keyword = b\n\x80", Row::fails, "", ""},
        {"a byte 127 is ASCII, and does not parse", "keyword = b\n\x7F", Row::fails, parse_failure(2), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ColorScheme scheme;
        const Outcome o = load_text(row.text, scheme);
        EXPECT_EQ(o.loaded, row.result == Row::loads);
        // An exit status is expected only of ends_run rows; a plain failure leaves it empty.
        EXPECT_EQ(o.exit_status, row.result == Row::ends_run ? std::optional<int>(1) : std::nullopt);
        EXPECT_EQ(o.out, row.out);
        EXPECT_EQ(describe(scheme), row.scheme);
    }
}

TEST_F(SchemeFileTest, DefinitionReplacesTheWholeDefaultStyle) {
    ColorScheme scheme;
    // Both schemes get the defaults, so defaults stays the reference for every slot the load must
    // not touch.
    set_default_scheme(scheme);
    ColorScheme defaults;
    set_default_scheme(defaults);

    const Outcome o = load_text("keyword = i\n", scheme);
    ASSERT_TRUE(o.loaded);
    // No text color any more: the default blue is gone, the bytes are white.
    EXPECT_TRUE(same_bytes(scheme.styles[keyword], TokenStyle{false, {255, 255, 255}, false, {0, 0, 0}, true, false}));
    // Each other slot must match the defaults byte for byte: a definition replaces only its own
    // slot.
    for (int t = 0; t < token_type_count; ++t) {
        if (t == keyword) continue;
        SCOPED_TRACE(slot_names[t]);
        EXPECT_TRUE(same_bytes(scheme.styles[t], defaults.styles[t]));
    }
    // The text has no tab_size or background_color statement, so the default scheme's tab size of
    // 4 and its page stay.
    EXPECT_EQ(scheme.tab_size, 4);
    EXPECT_TRUE(scheme.page_background == defaults.page_background);
}

TEST_F(SchemeFileTest, LaterFilesOverlayEarlierOnes) {
    ColorScheme scheme;
    // The first file sets everything the second then partly overwrites: tab size, page, keyword
    // and comment.
    const std::string first = write_file("first.scheme",
                                         "tab_size = 2\nbackground_color = (1,1,1)\n"
                                         "keyword = b\ncomment = i\n");
    // Each load has its own names: defining keyword again is no error, and a
    // name of the earlier file cannot be copied.
    const std::string second = write_file("second.scheme", "tab_size = 8\nkeyword = fg(9,9,9)\n");
    const std::string copies_earlier = write_file("third.scheme", "id = comment\n");

    ASSERT_TRUE(load(first, scheme).loaded);
    const Outcome o = load(second, scheme);
    EXPECT_TRUE(o.loaded);
    EXPECT_EQ(o.out, "");
    // tab=8 and keyword come from the second file, the page and comment from the first, which the
    // second never mentions.
    EXPECT_EQ(describe(scheme), "tab=8 page=(1,1,1) keyword=fg(9,9,9) comment=i");

    const Outcome copy = load(copies_earlier, scheme);
    // id = comment names a style defined only by the first file, so the third load ends the run
    // with status 1.
    EXPECT_EQ(copy.exit_status, std::optional<int>(1));
    EXPECT_EQ(copy.out, "error during parsing color options: color name 'comment' not defined");
}

// A file that cannot be opened makes the load fail with the reader's message, without ending the
// run; the same scheme serves both rows.
TEST_F(SchemeFileTest, UnreadableFileFailsWithTheReadersMessage) {
    ColorScheme scheme;
    const Row rows[] = {
        {"a missing file", (dir_ / "missing.scheme").string(), Row::fails, "error: can't open file for reading\n",
         ""},
        {"an empty path", "", Row::fails, "error: can't open file for reading\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Outcome o = load(row.text, scheme);
        EXPECT_FALSE(o.loaded);
        EXPECT_EQ(o.exit_status, std::nullopt);
        EXPECT_EQ(o.out, row.out);
    }
}

// The shipped schemes load and define every name a file can define; the dark
// one puts its colors on a dark page.
TEST_F(SchemeFileTest, ExampleSchemesSetEveryName) {
    struct Case {
        const char* file;
        bool dark_page;
    };
    // light.scheme must have a light page and dark.scheme a dark one, as checked after its slots.
    for (const Case& c : {Case{"light.scheme", false}, Case{"dark.scheme", true}}) {
        SCOPED_TRACE(c.file);
        ColorScheme scheme;
        // TESSOR_SOURCE_DIR comes from the build and leads to the source tree holding the examples
        // directory.
        const Outcome o = load(std::string(TESSOR_SOURCE_DIR) + "/examples/" + c.file, scheme);
        ASSERT_TRUE(o.loaded);
        EXPECT_EQ(o.out, "");
        for (int t = 0; t < token_type_count; ++t) {
            SCOPED_TRACE(slot_names[t]);
            // Every slot except newline and slot 10, the two with no scheme-file name, must differ
            // from blank_style, and those two must equal it.
            const bool named = t != newline && t != 10;
            EXPECT_EQ(same_bytes(scheme.styles[t], blank_style), !named);
        }
        const RgbColor page = scheme.page_background;
        // A dark page has components summing below 192, an average below 64; e.g. (30,30,30) sums
        // to 90 and counts as dark.
        EXPECT_EQ(page.r + page.g + page.b < 3 * 64, c.dark_page);
    }
}

TEST(AsciiSchemeTextTest, DropsCarriageReturnsAndRejectsHighBytes) {
    struct Case {
        std::string bytes;
        std::optional<std::u16string> text;
    };
    // Each CR is dropped wherever it stands, not only before LF: "\r\r\n\r" becomes "\n"; NUL and
    // 127 pass, and any byte from 128 up rejects the whole text.
    const Case cases[] = {
        {"", u""},
        {"a\r\nb", u"a\nb"},
        {"\r\r\n\r", u"\n"},
        {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
        {"\x01\x7F", u"\x01\x7F"},
        {"ok\x80", std::nullopt},
        {"\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        // PrintToString shows the bytes escaped, so a trace with NUL or high bytes stays readable.
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const std::optional<Text16> text = ascii_scheme_text(c.bytes);
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            // Compared as a u16string, each ASCII byte having become one 16-bit unit of the same
            // value.
            EXPECT_EQ(std::u16string(text->begin(), text->end()), *c.text);
        }
    }
}

TEST(TokenTypeByNameTest, NamesMapToTheirTypes) {
    // The 17 scheme-file names, each mapped to its slot constant and looked up by exact string.
    const std::pair<const char*, int> names[] = {
        {"punct", punct},           {"keyword", keyword},       {"id", id},
        {"directive", directive},   {"number", number},         {"char_lit", char_lit},
        {"string_lit", string_lit}, {"other", other},           {"header_name", header_name},
        {"comment", comment},       {"trigraph", trigraph},     {"esq_seq", esq_seq},
        {"bslash_ln", bslash_ln},   {"ucn", ucn},               {"num_suffix", num_suffix},
        {"num_prefix", num_prefix}, {"num_exponent", num_exponent},
    };
    for (const auto& [name, type] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(token_type_by_name(name), type);
    }
}

TEST(TokenTypeByNameTest, OtherNamesAreNotFound) {
    // Exact matches only: no prefixes, no longer names, no case folding, and
    // the two unnamed slots stay out of reach.
    const char* const names[] = {"", "newline", "key", "keywords", "Keyword", "num"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // -1 is the not-found result; the empty name, "newline" and the near misses all give it.
        EXPECT_EQ(token_type_by_name(name), -1);
    }
}

}  // namespace
