// Style comparison, overlaying and the built-in scheme.
#include <gtest/gtest.h>

#include <iterator>

#include "scheme/style.h"

namespace {

// Fills a TokenStyle by position, in the order has_color, color, has_background, background,
// italic, bold, so each test case fits on one line.
TokenStyle make(bool has_color, RgbColor color, bool has_bg, RgbColor bg, bool italic, bool bold) {
    return TokenStyle{has_color, color, has_bg, bg, italic, bold};
}

// Each case differs in one field only; the "one has color" case uses white, the same bytes
// blank_style keeps behind its clear flag, so only has_color differs.
TEST(StyleTest, StylesEqualIgnoresColorBytesBehindClearFlags) {
    struct Case {
        const char* name;
        TokenStyle a, b;
        bool equal;
    };
    const Case cases[] = {
        {"no color, different bytes", make(false, {1, 2, 3}, false, {0, 0, 0}, false, false),
         make(false, {9, 9, 9}, false, {7, 7, 7}, false, false), true},
        {"same color", make(true, {1, 2, 3}, false, {}, false, false),
         make(true, {1, 2, 3}, false, {}, false, false), true},
        {"different color", make(true, {1, 2, 3}, false, {}, false, false),
         make(true, {1, 2, 4}, false, {}, false, false), false},
        {"one has color", make(true, {255, 255, 255}, false, {}, false, false), blank_style, false},
        {"different background", make(false, {}, true, {1, 1, 1}, false, false),
         make(false, {}, true, {1, 1, 2}, false, false), false},
        {"italic only differs", make(false, {}, false, {}, true, false), blank_style, false},
        {"bold only differs", make(false, {}, false, {}, false, true), blank_style, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(styles_equal(c.a, c.b), c.equal);
        // Checking both argument orders requires styles_equal to be symmetric.
        EXPECT_EQ(styles_equal(c.b, c.a), c.equal);
    }
}

// An overlay only adds what the top style sets, so a blank top style must leave the base
// unchanged.
TEST(StyleTest, OverlayNeverClears) {
    ColorScheme scheme;
    set_default_scheme(scheme);
    const TokenStyle kw = scheme.styles[keyword];

    TokenStyle s = kw;
    overlay_style(s, blank_style);
    EXPECT_TRUE(styles_equal(s, kw));

    // Trigraph sets only a background, so keyword's blue 0x0000FF survives and the 0xDCBEDC
    // background is added on top.
    overlay_style(s, scheme.styles[trigraph]);
    EXPECT_TRUE(s.has_color);
    EXPECT_EQ(color_value(s.color), color_value({0, 0, 255}));
    EXPECT_TRUE(s.has_background);
    EXPECT_EQ(color_value(s.background), color_value({0xDC, 0xBE, 0xDC}));
    EXPECT_FALSE(s.italic);
    EXPECT_FALSE(s.bold);

    TokenStyle lit = scheme.styles[string_lit];
    // The escape sequence's own color 0x00C8C8 replaces the string's green 0x006400, and its bold
    // flag is switched on.
    overlay_style(lit, scheme.styles[esq_seq]);
    EXPECT_EQ(color_value(lit.color), color_value({0x00, 0xC8, 0xC8}));
    EXPECT_TRUE(lit.bold);
}

// Types 9 and 10 have no name in the scheme file, so they stay blank but still hold white color
// bytes.
TEST(StyleTest, DefaultSchemeLeavesUnnamedTypesBlankAndCopiesAreIndependent) {
    ColorScheme scheme;
    set_default_scheme(scheme);
    EXPECT_EQ(scheme.tab_size, 4);
    EXPECT_EQ(color_value(scheme.page_background), color_value({242, 242, 242}));
    for (int t : {9, 10}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(styles_equal(scheme.styles[t], blank_style));
        EXPECT_EQ(color_value(scheme.styles[t].color), color_value({255, 255, 255}));
    }
    // char_lit and string_lit start with the same style, so changing one of them shows that each
    // type holds its own copy.
    scheme.styles[string_lit].bold = true;
    EXPECT_FALSE(scheme.styles[char_lit].bold);
    EXPECT_TRUE(scheme.styles[other].bold);
    EXPECT_TRUE(scheme.styles[comment].italic);
}

TEST(StyleTest, DefaultSchemeTable) {
    struct Row {
        int type;
        int color;       // 0xRRGGBB, or -1 for none
        int background;  // likewise
        bool italic, bold;
    };
    const Row rows[] = {
        {punct, 0xC8003C, -1, false, false},     {keyword, 0x0000FF, -1, false, false},
        {id, 0x000000, -1, false, false},        {directive, 0x0000C8, -1, false, false},
        {number, 0x40B440, -1, false, false},    {char_lit, 0x006400, -1, false, false},
        {string_lit, 0x006400, -1, false, false}, {other, 0x000000, -1, false, true},
        {header_name, 0x006400, -1, false, false}, {newline, -1, -1, false, false},
        {10, -1, -1, false, false},              {comment, 0x808080, -1, true, false},
        {trigraph, -1, 0xDCBEDC, false, false},  {esq_seq, 0x00C8C8, -1, false, true},
        {bslash_ln, -1, 0xDCBEDC, false, false}, {ucn, -1, 0xDCBEDC, false, false},
        {num_suffix, 0x40B440, -1, false, true}, {num_prefix, 0x40B440, -1, false, true},
        {num_exponent, 0x40B440, -1, false, true},
    };
    // Splits 0xRRGGBB into bytes; for example, 0xC8003C gives {200, 0, 60}.
    const auto rgb = [](int hex) {
        return RgbColor{std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex)};
    };
    ColorScheme scheme;
    set_default_scheme(scheme);
    ASSERT_EQ(std::size(rows), std::size_t(token_type_count));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const TokenStyle& s = scheme.styles[row.type];
        EXPECT_EQ(s.has_color, row.color >= 0);
        // Unset colors keep the bytes of blank_style: the writer reads them.
        EXPECT_EQ(color_value(s.color), color_value(row.color >= 0 ? rgb(row.color) : blank_style.color));
        EXPECT_EQ(s.has_background, row.background >= 0);
        EXPECT_EQ(color_value(s.background),
                  color_value(row.background >= 0 ? rgb(row.background) : blank_style.background));
        EXPECT_EQ(s.italic, row.italic);
        EXPECT_EQ(s.bold, row.bold);
    }
}

// color_value packs red into the low byte and blue into the high byte, so {200, 0, 60} gives 200 +
// 60 * 65536 = 3932360.
TEST(StyleTest, ColorValuePutsBlueInTheHighByte) {
    EXPECT_EQ(color_value({0, 0, 128}), 128u * 65536u);
    EXPECT_EQ(color_value({200, 0, 60}), 200u + 60u * 65536u);
}

}  // namespace
