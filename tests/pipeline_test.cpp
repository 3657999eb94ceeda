// The Davavaraz as a whole: the text it shows is the text as written however
// the working text was rewritten, whichever way the input comes in, and the
// compact styles it paints give what painting every unit's full style gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "before_lexing.h"
#include "html/byte_sink.h"
#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "pipeline/davavaraz.h"
#include "pipeline/paint.h"

namespace {

// The HTML with every tag taken out: the text as the reader sees it.
std::string without_tags(const std::string& html) {
    std::string s;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<') in_tag = true;
        else if (c == '>') in_tag = false;
        else if (!in_tag) s += c;
    }
    return s;
}

std::string html_of(const ColorScheme& scheme, const std::u16string& input, bool given_up) {
    Options options;
    options.no_site_link = true;
    ByteBuffer out;
    BufferSink sink(out);
    if (given_up)
        colorize_text(Text16(input.begin(), input.end()), scheme, options, sink);
    else
        colorize_text(input.data(), input.size(), scheme, options, sink);
    return out;
}

TEST(PipelineTest, ShownTextIsTheTextAsWritten) {
    struct Case {
        const char* name;
        std::u16string input;
        std::string shown;
    };
    const Case cases[] = {
        {"nothing rewritten", u"int a;\n", "int a;\r\n"},
        {"trigraphs only", u"?\?=define X ?\?(?\?)\n", "?\?=define X ?\?(?\?)\r\n"},
        {"splices only", u"#define X \\\n  1\n", "#define X \\\r\n  1\r\n"},
        {"trigraphs and splices", u"a ?\?= b\\\nc ?\?/\nd", "a ?\?= b\\\r\nc ?\?/\r\nd"},
        {"line ends normalised first", u"x\r\ny\\\r\nz\r", "x\r\ny\\\r\nz\r\n"},
        {"empty", u"", ""},
    };
    ColorScheme scheme;
    set_default_scheme(scheme);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = html_of(scheme, c.input, false);
        EXPECT_EQ(without_tags(html), c.shown);
        EXPECT_EQ(html_of(scheme, c.input, true), html);
    }
}

// Each unit's style laid together one unit at a time, the plain way.
std::vector<TokenStyle> painted_unit_by_unit(const LexerState& lexer, const ColorScheme& scheme, std::size_t n) {
    std::vector<TokenStyle> styles(n, blank_style);
    for (const TokenSpan& s : lexer.tokens)
        for (std::int32_t k = s.begin; k < s.end; ++k) overlay_style(styles[std::size_t(k)], scheme.styles[s.type]);
    for (const TokenSpan& s : lexer.overlays)
        if (s.type > first_overlay_type)
            for (std::int32_t k = s.begin; k < s.end; ++k) overlay_style(styles[std::size_t(k)], scheme.styles[s.type]);
    return styles;
}

TEST(PipelineTest, CompactStylesGiveWhatFullStylesGive) {
    const std::u16string source =
        u"#include <x.h>\n/* c */ int main() { return 0x1Fu + 1.5e3f; } // d\n"
        u"char s[] = \"a\\n\\u00e9?\?=\"; x = y ?\?! z;\\\n w\n";
    ColorScheme plain;
    set_default_scheme(plain);
    // Most types their own text color, most their own background, one
    // italic, one bold: laid over each other they make 480 styles.
    ColorScheme many;
    for (int t = 0; t < token_type_count; ++t) {
        many.styles[t] = TokenStyle{t % 3 != 1, {std::uint8_t(10 * t), 1, 2}, t % 3 != 2,
                                    {3, std::uint8_t(10 * t), 4}, t == other, t == header_name};
    }
    many.tab_size = 4;
    struct Case {
        const char* name;
        const ColorScheme* scheme;
        bool narrow;
    };
    const Case cases[] = {{"default scheme, one byte per unit", &plain, true},
                          {"many combinations, two bytes per unit", &many, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make_paint_table(*c.scheme).narrow(), c.narrow);

        LexerState lexer;
        Text16 display_text;
        run_steps_before_lexing(source, lexer, display_text);
        lex_source(lexer);
        fix_up_tokens(lexer);
        std::vector<TokenStyle> expected = painted_unit_by_unit(lexer, *c.scheme, display_text.size());

        std::vector<TokenStyle> painted;
        paint_styles(lexer.tokens, lexer.overlays, *c.scheme, display_text.size(), painted);
        ASSERT_EQ(painted.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(std::memcmp(&painted[k], &expected[k], sizeof(TokenStyle)), 0);
        }

        HtmlWriter writer{c.scheme, {0, 0, 0}, {}};
        writer.options.no_site_link = true;
        ByteBuffer from_records;
        write_document(writer, expected, display_text, from_records);
        EXPECT_EQ(html_of(*c.scheme, source, false), from_records);
    }
}

}  // namespace
