// The passes before lexing: line ends, U+FEFF, trigraphs, line splices, and the
// map from lexed units back to shown units.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "before_lexing.h"
#include "lexer/lexer_state.h"
#include "span_string.h"

namespace {

// Tests the passes run before lexing: folding line ends to one LF, dropping U+FEFF, replacing
// trigraphs and removing backslash-newline splices, together with the map from each lexed unit to
// its range in the display text and the overlay spans those replacements leave. Each input goes
// through run_steps_before_lexing via Normalized, and the results are compared with hand-written
// tables and, for random inputs, with PlainPasses, a unit-by-unit reference. normalize_newlines is
// also run on a buffer that serves as its own source. The helpers narrow units to ASCII, with any
// unit at or above 128 shown as '#', and print the map as begin-end pairs.
std::string narrow(const Text16& t) {
    std::string s;
    for (Char16 c : t) s += c < 128 ? char(c) : '#';
    return s;
}

// The display range of every unit of the lexed text.
std::string map_string(const LexerState& lexer) {
    // Pairs are joined by single spaces, so plain "ab" gives "0-1 1-2" and an empty text gives an
    // empty string.
    std::string s;
    for (std::size_t i = 0; i < lexer.text.size(); ++i) {
        // Ranges are offsets into the display text after line ends are folded, not into the raw
        // input.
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

    // Fills both members: display_text receives the text after line ends and marks are handled,
    // and lexer receives the lexed text, its map and its overlays.
    explicit Normalized(const std::u16string& input) { run_steps_before_lexing(input, lexer, display_text); }
};

TEST(NormalizeTest, LineEndsBecomeOneLfAndByteOrderMarksVanish) {
    struct Case {
        const char* name;
        std::u16string input;
        std::string display;
    };
    // Worked cases: in "a\n\r\nb" the LF-CR pair folds to one LF and the next LF stands alone,
    // giving two; in "a\r\r\nb" the first CR has no LF after it and CR-LF folds to one, also two.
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
        // None of these inputs holds a trigraph or a splice, so the lexed text must equal the
        // display text.
        EXPECT_EQ(narrow(n.lexer.text), c.display);
        // The pipeline normalises a text it was given where it stands.
        LexerState in_place;
        in_place.text.assign(c.input.begin(), c.input.end());
        // Source and destination are the same buffer here; no step makes the text longer, so the
        // output can be written behind the read position.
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
    // Each row gives the lexed text, the map as from map_string and the serialized overlays.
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
        // These passes only prepare the text; tokens are filled in later, by lexing.
        EXPECT_TRUE(n.lexer.tokens.empty());
    }
}

// The three passes the plain way, one unit and one map entry at a time, as a
// reference for the passes that copy stretches and keep the map as stretches.
struct PlainPasses {
    // Input after line ends are folded and every U+FEFF is dropped.
    std::u16string display;
    std::u16string text;
    // One entry per unit of text: the display range that unit came from.
    std::vector<PosRange> map;
    // Built in the same space-separated form that span_string::serialize is expected to give.
    std::string overlays;

    explicit PlainPasses(const std::u16string& in) {
        for (std::size_t i = 0; i < in.size();) {
            const char16_t c = in[i];
            const bool has_next = i + 1 < in.size();
            if (c == u'\n') {
                display += u'\n';
                // An LF takes a directly following CR into the same line end, just as a CR takes a
                // following LF.
                i += has_next && in[i + 1] == u'\r' ? 2 : 1;
            } else if (c == u'\r') {
                display += u'\n';
                i += has_next && in[i + 1] == u'\n' ? 2 : 1;
            } else {
                if (c != 0xFEFF) display += c;
                ++i;
            }
        }
        // The two strings line up by position: the key at index k is replaced by the unit at index
        // k of values.
        const std::u16string keys = u"=(/)'<!>-", values = u"#[\\]^{|}~";
        std::u16string replaced;
        std::vector<PosRange> replaced_map;
        for (std::size_t p = 0; p < display.size();) {
            // Only looked up when a third unit exists, so p + 2 is never read past the end.
            const std::size_t k = p + 2 < display.size() ? keys.find(display[p + 2]) : std::u16string::npos;
            if (display[p] == u'?' && p + 2 < display.size() && display[p + 1] == u'?' && k != std::u16string::npos) {
                replaced += values[k];
                // Each trigraph's one unit maps back to all three display units it replaced.
                replaced_map.push_back({std::int32_t(p), std::int32_t(p + 3)});
                overlays += (overlays.empty() ? "" : " ") + std::string("trigraph[") + std::to_string(p) + "," +
                            std::to_string(p + 3) + ")";
                p += 3;
            } else {
                replaced += display[p];
                replaced_map.push_back({std::int32_t(p), std::int32_t(p + 1)});
                ++p;
            }
        }
        // Runs on the replaced text, so a backslash produced by a trigraph also starts a splice.
        for (std::size_t p = 0; p < replaced.size();) {
            if (replaced[p] == u'\\' && p + 1 < replaced.size() && replaced[p + 1] == u'\n') {
                // The overlay takes the backslash's display range; neither the backslash nor the
                // LF gets a map entry in text.
                overlays += (overlays.empty() ? "" : " ") + std::string("bslash_ln[") +
                            std::to_string(replaced_map[p].begin) + "," + std::to_string(replaced_map[p].end) + ")";
                p += 2;
            } else {
                text += replaced[p];
                map.push_back(replaced_map[p]);
                ++p;
            }
        }
    }
};

TEST(NormalizeTest, AgreeWithThePlainPassesOnRandomText) {
    // Pieces that make line ends, marks, trigraphs and splices meet in every
    // order; long stretches without them go the fast way.
    const std::u16string pieces[] = {u"a", u"\r", u"\n", u"\xFEFF", u"?", u"=", u"/", u"\\", u"-", u"abcdefghijklmnopq"};
    // The fixed seed makes every failing input repeat on the next run.
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
    // A draw of 0 pieces gives an empty input, so that case is covered too.
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        std::u16string input;
        for (int k = length(random); k > 0; --k) input += pieces[pick(random)];
        // The trace prints the input, so a failing assert shows which random text broke.
        SCOPED_TRACE(narrow(Text16(input.begin(), input.end())));
        const PlainPasses plain(input);
        Normalized n(input);
        ASSERT_EQ(std::u16string(n.display_text.begin(), n.display_text.end()), plain.display);
        ASSERT_EQ(std::u16string(n.lexer.text.begin(), n.lexer.text.end()), plain.text);
        // Only plain.map's length is walked; a text length mismatch would already have stopped the
        // round at the assert above.
        for (std::size_t i = 0; i < plain.map.size(); ++i) {
            SCOPED_TRACE(i);
            const PosRange r = n.lexer.display_range(i);
            ASSERT_EQ(r.begin, plain.map[i].begin);
            ASSERT_EQ(r.end, plain.map[i].end);
        }
        // Looked up backwards too, as a recorded token's first unit may lie
        // far behind the last one looked up.
        for (std::size_t i = plain.map.size(); i-- > 0;) ASSERT_EQ(n.lexer.display_range(i).begin, plain.map[i].begin);
        ASSERT_EQ(span_string::serialize(n.lexer.overlays), plain.overlays);

        LexerState in_place;
        in_place.text.assign(input.begin(), input.end());
        // Checks the in-place call against the reference on the same random input.
        normalize_newlines(in_place, in_place.text.data(), in_place.text.size());
        ASSERT_EQ(std::u16string(in_place.text.begin(), in_place.text.end()), plain.display);
    }
}

TEST(NormalizeTest, EmptyInputLeavesEverythingEmpty) {
    Normalized n(u"");
    EXPECT_TRUE(n.lexer.text.empty());
    // The map from lexed to display units must also start out empty.
    EXPECT_TRUE(n.lexer.text_map.empty());
    EXPECT_TRUE(n.display_text.empty());
    EXPECT_TRUE(n.lexer.overlays.empty());
}

}  // namespace
