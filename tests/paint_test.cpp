// Style painting: which span's style ends up on which unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/paint.h"

namespace {

// Tests paint_styles, which turns token spans and overlay spans into one TokenStyle per unit of
// text, using the default color scheme. Painter holds a scheme, a text length and the two span
// lists, runs paint_styles, and renders each unit's style as text through describe and hex, so
// expectations read as color/background/flags strings. The cases cover empty and reversed spans,
// later tokens setting colors while earlier flags stay, overlays applied over every token, scheme
// entries with no flag set, and spans reaching past the text.
std::string hex(RgbColor c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t byte : {c.r, c.g, c.b}) {
        // High nibble first, then low: a byte of 200 gives "C8".
        s += digits[byte >> 4];
        s += digits[byte & 15];
    }
    return s;
}

// One style as "color/background/flags"; a clear flag shows its bytes in
// parentheses, since the writer reads them anyway.
std::string describe(const TokenStyle& s) {
    // Appended piece by piece: gcc 12 warns falsely on "(" + std::string.
    std::string d;
    if (!s.has_color) d += '(';
    d += hex(s.color);
    if (!s.has_color) d += ')';
    d += '/';
    if (!s.has_background) d += '(';
    d += hex(s.background);
    if (!s.has_background) d += ')';
    if (s.italic) d += 'i';
    if (s.bold) d += 'b';
    return d;
}

struct Painter {
    ColorScheme scheme;
    std::size_t length;
    SpanList tokens, overlays;

    // The expected colors in every test come from set_default_scheme, unless a test changes a
    // scheme slot afterwards.
    explicit Painter(std::size_t length_in) : length(length_in) { set_default_scheme(scheme); }

    std::vector<std::string> paint() {
        std::vector<TokenStyle> char_styles;
        // char_styles holds one entry per unit of length, so a length of 0 gives an empty vector
        // whatever spans are given.
        paint_styles(tokens, overlays, scheme, length, char_styles);
        std::vector<std::string> out;
        for (const TokenStyle& s : char_styles) out.push_back(describe(s));
        return out;
    }
};

TokenSpan span(std::int32_t type, std::int32_t begin, std::int32_t end) {
    // The last two fields are left at zero; only the type and the range matter to these tests.
    return TokenSpan{type, begin, end, 0, 0};
}

// Both flags are clear and the bytes are the ones a unit is left with when nothing paints it.
const std::string blank = "(FFFFFF)/(000000)";

TEST(PaintTest, EmptyTextPaintsNothing) {
    Painter p(0);
    p.tokens = {span(keyword, 0, 0)};
    EXPECT_TRUE(p.paint().empty());
}

TEST(PaintTest, UncoveredUnitsAndEmptySpansStayBlank) {
    Painter p(4);
    // The spans at 3-3 and 3-2 cover no unit, and the overlay at 2-2 is empty too, so only unit 1
    // changes.
    p.tokens = {span(keyword, 1, 2), span(punct, 3, 3), span(punct, 3, 2)};
    p.overlays = {span(comment, 2, 2)};
    EXPECT_EQ(p.paint(), (std::vector<std::string>{blank, "0000FF/(000000)", blank, blank}));
}

TEST(PaintTest, LaterTokenSetsColorsEarlierFlagsRemain) {
    Painter p(3);
    p.tokens = {span(comment, 0, 2), span(punct, 1, 3)};  // gray italic, then red
    // Unit 1 takes the later token's color but keeps the earlier token's italic flag; unit 2 is
    // covered only by the later token, so it has no italic.
    EXPECT_EQ(p.paint(), (std::vector<std::string>{"808080/(000000)i", "C8003C/(000000)i",
                                                   "C8003C/(000000)"}));
}

TEST(PaintTest, OverlaysGoOverEveryToken) {
    struct Case {
        const char* name;
        SpanList tokens, overlays;
        std::vector<std::string> expected;
    };
    // Each case's token and overlay lists are painted on a fresh Painter whose length is the
    // number of expected units.
    const Case cases[] = {
        {"escape inside a string literal",
         {span(string_lit, 0, 4)},
         {span(esq_seq, 1, 3)},
         {"006400/(000000)", "00C8C8/(000000)b", "00C8C8/(000000)b", "006400/(000000)"}},
        {"trigraph over a keyword keeps the keyword's color",
         {span(keyword, 0, 3)},
         {span(trigraph, 0, 3)},
         {"0000FF/DCBEDC", "0000FF/DCBEDC", "0000FF/DCBEDC"}},
        {"overlay recorded before a token still wins",
         {span(number, 0, 2), span(id, 2, 3)},
         {span(num_prefix, 0, 2), span(bslash_ln, 2, 3)},
         {"40B440/(000000)b", "40B440/(000000)b", "000000/DCBEDC"}},
        {"type 10 is never painted",
         {span(id, 0, 3)},
         {span(10, 0, 3)},
         {"000000/(000000)", "000000/(000000)", "000000/(000000)"}},
        {"newline tokens take part (blank style: no change)",
         {span(newline, 0, 1), span(other, 1, 2)},
         {},
         {blank, "000000/(000000)b", blank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painter p(c.expected.size());
        // Even with a visible style in its slot, type 10 must stay unpainted.
        p.scheme.styles[10] = p.scheme.styles[comment];
        p.tokens = c.tokens;
        p.overlays = c.overlays;
        EXPECT_EQ(p.paint(), c.expected);
    }
}

TEST(PaintTest, SchemeEntryWithNothingSetLeavesUnitsBlank) {
    Painter p(2);
    p.scheme.styles[keyword] = blank_style;
    p.scheme.styles[keyword].color = {1, 2, 3};  // bytes behind a clear flag are not copied
    p.tokens = {span(keyword, 0, 2)};
    // With neither flag set the entry paints nothing, so both units match blank and not the bytes
    // 1, 2, 3.
    EXPECT_EQ(p.paint(), (std::vector<std::string>{blank, blank}));
}

TEST(PaintTest, SpansReachingPastTheTextAreCut) {
    Painter p(2);
    // The span starting at -1 is cut to start at 0, and the one ending at 5 is cut at the text
    // length of 2.
    p.tokens = {span(keyword, -1, 1), span(id, 1, 5)};
    EXPECT_EQ(p.paint(), (std::vector<std::string>{"0000FF/(000000)", "000000/(000000)"}));
}

}  // namespace
