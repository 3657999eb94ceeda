// The passes before lexing: line ends, U+FEFF, trigraphs, line splices, and the
// map from lexed units back to shown units.
#include <gtest/gtest.h>

#include <string>

#include "before_lexing.h"
#include "lexer/lexer_state.h"
#include "span_string.h"

namespace {

std::string narrow(const Text16& t) {
    std::string s;
    for (Char16 c : t) s += c < 128 ? char(c) : '#';
    return s;
}

// The display range of every unit of the lexed text.
std::string map_string(const LexerState& lexer) {
    std::string s;
    for (std::size_t i = 0; i < lexer.text.size(); ++i) {
        const PosRange r = lexer.display_range(i);
        if (!s.empty()) s += ' ';
        s += std::to_string(r.begin) + "-" + std::to_string(r.end);
    }
    return s;
}

// Runs the three passes the way colorize does.
struct Normalized {
    LexerState lexer;
    Text16 display_text;

    explicit Normalized(const std::u16string& input) { run_steps_before_lexing(input, lexer, display_text); }
};

TEST(NormalizeTest, LineEndsBecomeOneLfAndByteOrderMarksVanish) {
    struct Case {
        const char* name;
        std::u16string input;
        std::string display;
    };
    const Case cases[] = {
        {"cr lf", u"a\r\nb", "a\nb"},
        {"lone cr", u"a\rb", "a\nb"},
        {"lf cr", u"a\n\rb", "a\nb"},
        {"lf cr lf is two", u"a\n\r\nb", "a\n\nb"},
        {"cr cr lf is two", u"a\r\r\nb", "a\n\nb"},
        {"cr at the end", u"a\r", "a\n"},
        {"lf at the end", u"a\n", "a\n"},
        {"feff anywhere", u"\xFEFF" u"a\xFEFF" u"b\xFEFF", "ab"},
        {"only feff", u"\xFEFF", ""},
        {"nul is kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Normalized n(c.input);
        EXPECT_EQ(narrow(n.display_text), c.display);
        EXPECT_EQ(narrow(n.lexer.text), c.display);
        // The pipeline normalises a text it was given where it stands.
        LexerState in_place;
        in_place.text.assign(c.input.begin(), c.input.end());
        normalize_newlines(in_place, in_place.text.data(), in_place.text.size());
        EXPECT_EQ(narrow(in_place.text), c.display);
    }
}

TEST(NormalizeTest, TrigraphsAndSplicesKeepTheMapToShownText) {
    struct Case {
        const char* name;
        std::u16string input;
        std::string text;
        std::string map;
        std::string overlays;
    };
    const Case cases[] = {
        {"plain text maps one to one", u"ab", "ab", "0-1 1-2", ""},
        {"lone trigraph", u"?\?=", "#", "0-3", "trigraph[0,3)"},
        {"all nine", u"?\?=?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-", "#[\\]^{|}~",
         "0-3 3-6 6-9 9-12 12-15 15-18 18-21 21-24 24-27",
         "trigraph[0,3) trigraph[3,6) trigraph[6,9) trigraph[9,12) trigraph[12,15) "
         "trigraph[15,18) trigraph[18,21) trigraph[21,24) trigraph[24,27)"},
        {"three question marks then =", u"?\?\?=", "?#", "0-1 1-4", "trigraph[1,4)"},
        {"two question marks at the end", u"a?\?", "a?\?", "0-1 1-2 2-3", ""},
        {"unknown third character", u"?\?a", "?\?a", "0-1 1-2 2-3", ""},
        {"splice", u"a\\\nb", "ab", "0-1 3-4", "bslash_ln[1,2)"},
        {"splice through cr lf", u"a\\\r\nb", "ab", "0-1 3-4", "bslash_ln[1,2)"},
        {"two splices in a row", u"a\\\n\\\nb", "ab", "0-1 5-6", "bslash_ln[1,2) bslash_ln[3,4)"},
        {"trigraph backslash splices", u"a?\?/\nb", "ab", "0-1 5-6", "trigraph[1,4) bslash_ln[1,4)"},
        {"backslash blank lf is no splice", u"a\\ \n", "a\\ \n", "0-1 1-2 2-3 3-4", ""},
        {"backslash at the end stays", u"a\\", "a\\", "0-1 1-2", ""},
        {"backslash kept beside a splice", u"\\a\\\nb", "\\ab", "0-1 1-2 4-5", "bslash_ln[2,3)"},
        {"backslash kept beside a splice after a trigraph", u"?\?-\\x\\\ny", "~\\xy", "0-3 3-4 4-5 7-8",
         "trigraph[0,3) bslash_ln[5,6)"},
        {"splice at the very end", u"\\\n", "", "", "bslash_ln[0,1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Normalized n(c.input);
        EXPECT_EQ(narrow(n.lexer.text), c.text);
        EXPECT_EQ(map_string(n.lexer), c.map);
        EXPECT_EQ(span_string::serialize(n.lexer.overlays), c.overlays);
        EXPECT_TRUE(n.lexer.tokens.empty());
    }
}

TEST(NormalizeTest, EmptyInputLeavesEverythingEmpty) {
    Normalized n(u"");
    EXPECT_TRUE(n.lexer.text.empty());
    EXPECT_TRUE(n.lexer.text_map.empty());
    EXPECT_TRUE(n.display_text.empty());
    EXPECT_TRUE(n.lexer.overlays.empty());
}

}  // namespace
