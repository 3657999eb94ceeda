// The HTML writer and color text: whole fragments for small hand-made style
// sets, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "html/color_text.h"
#include "html/document_writer.h"
#include "pipeline/paint.h"

namespace {

// --- color text -----------------------------------------------------------

std::string written(RgbColor c) {
    // Starting with "<" makes each comparison also show that write_color adds to what the buffer
    // already holds instead of replacing it.
    ByteBuffer out = "<";
    write_color(c, out);
    return out;
}

// What a color must be written as: its table name, else #RRGGBB worked out
// independently of the code under test.
std::string expected_color_text(RgbColor c) {
    // The first table entry with the same three bytes gives the name. If no entry matches, the
    // color falls through to hex.
    for (const NamedColor& n : named_colors)
        if (n.rgb.r == c.r && n.rgb.g == c.g && n.rgb.b == c.b) return n.name;
    // "#RRGGBB" is seven characters plus the terminating NUL, so eight bytes are enough. For
    // example, {200, 0, 60} becomes "#C8003C".
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
    return hex;
}

TEST(ColorTextTest, NamesAndHexadecimal) {
    struct Case {
        RgbColor rgb;
        const char* text;
    };
    // Several cases sit one byte off a table color, such as {0, 0, 127} next to navy and {128, 0,
    // 1} next to maroon, and must come out in hex. {255, 0, 255} is in hex because no table entry
    // has those bytes.
    const Case cases[] = {
        {{255, 255, 255}, "white"},   {{0, 0, 128}, "navy"},      {{255, 0, 0}, "red"},
        {{0, 255, 255}, "aqua"},      {{128, 128, 128}, "gray"},  {{75, 0, 130}, "indigo"},
        {{0, 100, 0}, "#006400"},     {{200, 0, 60}, "#C8003C"},  {{242, 242, 242}, "#F2F2F2"},
        {{114, 114, 114}, "#727272"}, {{255, 0, 255}, "#FF00FF"}, {{10, 11, 12}, "#0A0B0C"},
        {{128, 0, 0}, "maroon"},      {{0, 0, 127}, "#00007F"},   {{128, 0, 1}, "#800001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(written(c.rgb), std::string("<") + c.text);
    }
}

// Checks each table entry both ways: color_name finds the entry's own name, and each of its six
// one-byte neighbours is written as expected_color_text predicts.
TEST(ColorTextTest, EveryNameAndItsNeighboursAgreeWithTheTable) {
    std::vector<std::string> names;
    for (const NamedColor& n : named_colors) {
        SCOPED_TRACE(n.name);
        ASSERT_NE(color_name(n.rgb), nullptr);
        EXPECT_STREQ(color_name(n.rgb), n.name);
        names.push_back(n.name);
        // One byte off in either direction is a different color.
        for (int byte = 0; byte < 3; ++byte) {
            for (int delta : {-1, 1}) {
                RgbColor c = n.rgb;
                // Binds a reference to the chosen byte, so the change below edits the copy c and
                // leaves the table entry alone.
                std::uint8_t& v = byte == 0 ? c.r : byte == 1 ? c.g : c.b;
                // The uint8_t cast wraps around. For example, white's red byte 255 + 1 becomes 0,
                // giving {0, 255, 255}, which the table names aqua. So a neighbour can itself be a
                // name, which is why the expected text is looked up and not assumed to be hex.
                v = std::uint8_t(v + delta);
                EXPECT_EQ(written(c), std::string("<").append(expected_color_text(c)));
            }
        }
    }
    // After sorting, equal names sit side by side. adjacent_find returning end() therefore means
    // no name appears twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(named_colors.size(), 37u);
    for (const char* absent : {"fuchsia", "cyan", "magenta", "grey"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end());
    }
}

TEST(ColorTextTest, AppendTextAppends) {
    ByteBuffer out = "x";
    // The double quote is appended as it is, with no escaping. The empty string that follows must
    // add nothing.
    append_text("a\"b", out);
    append_text("", out);
    EXPECT_EQ(out, "xa\"b");
}

// --- the document ---------------------------------------------------------

const std::string head =
    R"(<table width = "100%" bgcolor="#F2F2F2"><tr><td><div style="white-space:pre;font-family:monospace">)";
// The link color #727272 is the page background #F2F2F2 with the top bit of each byte flipped:
// 0xF2 ^ 0x80 = 0x72. The test at 285 checks this rule for other backgrounds.
const std::string site_link_row =
    R"(<tr><td align="right"><b><i><a href="https://tessordavavaraz.org/TessorDavavaraz">)"
    R"(<font color="#727272">_Tessor C++ Davavaraz</font></a></i></b></td></tr>)";
const std::string tail = "</div></td></tr>" + site_link_row + "</table>";

class HtmlTest : public ::testing::Test {
protected:
    // The fixture's scheme goes to set_default_scheme before each test body changes it.
    void SetUp() override { set_default_scheme(scheme); }

    // One style per key letter, as the painter would leave them.
    TokenStyle style_for(char key) const {
        const TokenStyle* s = scheme.styles;
        // Starts from blank_style, so '.' and any unknown key leave the character unpainted. The
        // test at 458 shows that blank_style's color is white.
        TokenStyle style = blank_style;
        switch (key) {
            case '.': break;
            case 'k': style = s[keyword]; break;
            case 'i': style = s[id]; break;
            case 'p': style = s[punct]; break;
            case 'c': style = s[comment]; break;
            case 'o': style = s[other]; break;
            // 't' and 'K' lay the trigraph style over id or keyword. In the expected output this
            // adds the #DCBEDC background while keeping the base color.
            case 't': style = s[id]; overlay_style(style, s[trigraph]); break;
            case 'K': style = s[keyword]; overlay_style(style, s[trigraph]); break;
            // 'w' keeps blank_style's white but marks the color as set. The case at 309 shows that
            // such a run can become the enclosing color.
            case 'w': style.has_color = true; break;  // white, set
            // An unknown key records a failure and still returns a blank style, so the remaining
            // keys are processed.
            default: ADD_FAILURE() << "no style for key " << key;
        }
        return style;
    }

    std::vector<TokenStyle> styles_for(const std::string& keys) const {
        std::vector<TokenStyle> styles;
        for (char k : keys) styles.push_back(style_for(k));
        return styles;
    }

    std::string document(const std::u16string& text, const std::string& keys) {
        // The styles are kept in the fixture member, not a local. write_document can change them
        // in place, and the test at 450 inspects them afterwards.
        styles = styles_for(keys);
        HtmlWriter writer{&scheme, {0, 0, 0}, options};
        // The buffer starts non-empty. Expectations compare the whole output with head and tail,
        // so write_document must replace the buffer's contents rather than append to them.
        ByteBuffer out = "left over";
        write_document(writer, styles, Text16(text.begin(), text.end()), out);
        // Saves the color the writer settled on for the outer font, so a test can check it after
        // document() returns.
        enclosing = writer.enclosing_color;
        return out;
    }

    // The part between the fixed head and tail, which are checked on the way.
    std::string body(const std::u16string& text, const std::string& keys) {
        const std::string doc = document(text, keys);
        EXPECT_EQ(doc.substr(0, head.size()), head);
        EXPECT_GE(doc.size(), head.size() + tail.size());
        // std::min keeps the start index from going below zero when the output is shorter than the
        // tail.
        EXPECT_EQ(doc.substr(doc.size() - std::min(doc.size(), tail.size())), tail);
        // A document too short to hold head and tail is returned whole. The mismatch then shows in
        // the comparison instead of substr being given a length that underflows.
        if (doc.size() < head.size() + tail.size()) return doc;
        return doc.substr(head.size(), doc.size() - head.size() - tail.size());
    }

    struct Case {
        const char* name;
        std::u16string text;
        std::string keys;
        std::string html;
    };

    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // An ASSERT failure returns from run, so the cases after a bad one are skipped rather
            // than compared with misaligned keys.
            ASSERT_EQ(c.text.size(), c.keys.size());
            EXPECT_EQ(body(c.text, c.keys), c.html);
        }
    }

    ColorScheme scheme;
    HtmlOptions options;
    std::vector<TokenStyle> styles;
    RgbColor enclosing{};
};

TEST_F(HtmlTest, FrameForEmptyText) {
    EXPECT_EQ(document(u"", ""), head + tail);
    // With no text there are no runs to count, and the enclosing color value comes out as 0.
    EXPECT_EQ(color_value(enclosing), 0u);

    // Dropping the site link removes the whole second table row. The other options then leave the
    // empty frame unchanged.
    options.no_site_link = true;
    EXPECT_EQ(document(u"", ""), head + "</div></td></tr></table>");
    options.html_quote_attribute = true;
    options.html_no_spans_eol = true;
    EXPECT_EQ(document(u"", ""), head + "</div></td></tr></table>");
}

TEST_F(HtmlTest, FrameAroundText) {
    options.no_site_link = true;
    EXPECT_EQ(document(u"x", "i"),
              R"(<table width = "100%" bgcolor="#F2F2F2"><tr><td><div style="white-space:pre;font-family:monospace">)"
              R"(<font color=black>x</font></div></td></tr></table>)");
}

TEST_F(HtmlTest, SiteLinkColorFlipsTheTopBitOfTheBackground) {
    struct Case {
        RgbColor page;
        const char* bgcolor;
        const char* link;
    };
    // Each case flips the top bit of every byte of the background. White's 255 becomes 127
    // (#7F7F7F), black becomes 128, 128, 128 (gray), and navy {0, 0, 128} becomes {128, 128, 0}
    // (olive).
    const Case cases[] = {
        {{242, 242, 242}, "#F2F2F2", "#727272"},
        {{255, 255, 255}, "white", "#7F7F7F"},
        {{0, 0, 0}, "black", "gray"},
        {{0, 0, 128}, "navy", "olive"},  // (128, 128, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bgcolor);
        scheme.page_background = c.page;
        EXPECT_EQ(document(u"", ""),
                  std::string(R"(<table width = "100%" bgcolor=")") + c.bgcolor +
                      R"("><tr><td><div style="white-space:pre;font-family:monospace"></div></td></tr>)"
                      R"(<tr><td align="right"><b><i><a href="https://tessordavavaraz.org/TessorDavavaraz">)"
                      R"(<font color=")" + c.link +
                      R"(">_Tessor C++ Davavaraz</font></a></i></b></td></tr></table>)");
    }
}

TEST_F(HtmlTest, RunsAndTags) {
    // The black enclosing font wraps the whole body, so runs in that color need no tag. A run that
    // differs only in background opens a font with an empty color part, which leaves the two
    // spaces after "font".
    run({
        {"identifier in the enclosing color gets no tags", u"ab c", "kk.i",
         "<font color=black><font color=blue>ab</font> c</font>"},
        {"background in the enclosing color: two spaces", u"ab c", "tt.i",
         R"(<font color=black><font  style="background-color:#DCBEDC">ab</font> c</font>)"},
        {"own color and background", u"x ab", "i.KK",
         R"(<font color=black>x <font color=blue style="background-color:#DCBEDC">ab</font></font>)"},
        {"comment under another color", u"x /**/", "i.cccc",
         "<font color=black>x <i><font color=gray>/**/</font></i></font>"},
        {"comment in the enclosing color", u"/**/", "cccc", "<font color=gray><i>/**/</i></font>"},
        {"bold in the enclosing color", u"#", "o", "<font color=black><b>#</b></font>"},
        {"unpainted text is written white", u"x", ".", "<font color=white>x</font>"},
        {"white enclosing color takes in unpainted text", u"x y", "w..", "<font color=white>x y</font>"},
        {"whitespace-only runs are bare whatever their style", u"a \t\n b", "pKKKKp",
         "<font color=#C8003C>a   \r\n b</font>"},
        {"only whitespace: no enclosing font", u" \t \n ", "kkkkk", "     \r\n "},
    });
}

TEST_F(HtmlTest, EnclosingColor) {
    // The enclosing color is the one with the most runs. In "aaaa b c", blue has one run and black
    // has two, so black encloses. Ties go to the smaller color_value, with blue as the high byte:
    // #C8003C beats blue.
    run({
        {"tie: smaller color value wins, blue is high", u"a b", "p.k",
         "<font color=#C8003C>a <font color=blue>b</font></font>"},
        {"runs are counted, not characters", u"aaaa b c", "kkkk.i.i",
         "<font color=black><font color=blue>aaaa</font> b c</font>"},
        {"counting ignores bold, italic and background", u"ab x y", "io.k.k",
         "<font color=blue><font color=black>a</font><b><font color=black>b</font></b> x y</font>"},
        {"whitespace-only runs are not counted", u" a ", "kik", "<font color=black> a </font>"},
        {"a counting run spans writing runs, ending in whitespace", u"a ", "io",
         "<font color=black>a </font>"},
    });
}

TEST_F(HtmlTest, EnclosingColorAmongManyColors) {
    // More distinct colors than any scheme yields, one run each, separated by
    // blanks; one of them may appear in a second run.
    struct Case {
        const char* name;
        int twice;  // green byte of the color counted twice; -1: none
        std::uint32_t expected;
    };
    // Fifty green shades from 50 down to 1. With one run each, {0, 1, 0} wins the tie with value
    // 0x000100. Giving green 5 a second run makes it win outright with 5 * 256.
    const Case cases[] = {{"all tied: the smallest value", -1, 0x000100u},
                          {"a late color twice", 5, 5u * 256u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TokenStyle> many;
        std::u16string text;
        for (int i = 0; i < 50; ++i) {
            TokenStyle s = blank_style;
            s.has_color = true;
            s.color = RgbColor{0, std::uint8_t(50 - i), 0};
            const int copies = s.color.g == c.twice ? 2 : 1;
            for (int k = 0; k < copies; ++k) {
                many.push_back(s);
                // A blank style after each colored one ensures no two colored characters touch, so
                // each colored entry is a run of its own.
                many.push_back(blank_style);
            }
        }
        text.assign(many.size(), u'x');
        // Blanked positions become spaces, so the separators are whitespace-only runs and are not
        // counted.
        for (std::size_t k = 0; k < many.size(); ++k)
            if (!many[k].has_color) text[k] = u' ';
        HtmlWriter writer{&scheme, {0, 0, 0}, options};
        ByteBuffer out;
        write_document(writer, many, Text16(text.begin(), text.end()), out);
        EXPECT_EQ(color_value(writer.enclosing_color), c.expected);
    }
}

TEST_F(HtmlTest, QuotedAttributes) {
    // Quoting changes only the color attributes. The style attribute is written with quotes either
    // way.
    options.html_quote_attribute = true;
    run({
        {"enclosing and run colors", u"ab c", "kk.i",
         R"(<font color="black"><font color="blue">ab</font> c</font>)"},
        {"background attribute is quoted either way", u"x ab", "i.KK",
         R"(<font color="black">x <font color="blue" style="background-color:#DCBEDC">ab</font></font>)"},
    });
}

TEST_F(HtmlTest, CharacterEscapes) {
    run({
        {"markup characters; quotes stay", u"a&b<c>d\"e'f", "iiiiiiiiiii",
         "<font color=black>a&amp;b&lt;c&gt;d\"e'f</font>"},
        {"non-ASCII as decimal references", u"\u00E9\u0080\uFFFF\u20AC", "iiii",
         "<font color=black>&#233;&#128;&#65535;&#8364;</font>"},
        {"control characters in a red box", std::u16string(u"\x01|\x1F|") + char16_t(0) + u"\x7F", "iiiiii",
         "<font color=black><font style=\"background-color:red\">[1]</font>|"
         "<font style=\"background-color:red\">[31]</font>|"
         "<font style=\"background-color:red\">[0]</font>\x7F</font>"},
        {"CR inside a run", u"a\rb", "iii",
         "<font color=black>a<font style=\"background-color:red\">[13]</font>b</font>"},
        {"CR alone is whitespace: bare", u"\r", "k", "<font style=\"background-color:red\">[13]</font>"},
        {"LF as CR LF", u"a\nb", "iii", "<font color=black>a\r\nb</font>"},
    });
}

TEST_F(HtmlTest, TabsFillToTheNextStop) {
    // The default stop is every four columns. For example, "abcde" ends at column 5, so the tab
    // adds three spaces to reach column 8. A reference or a boxed control character counts as one
    // column.
    run({
        {"column 0", u"\tx", "ii", "<font color=black>    x</font>"},
        {"column 5", u"abcde\tx", "iiiiiii", "<font color=black>abcde   x</font>"},
        {"column 8", u"abcdefgh\tx", "iiiiiiiiii", "<font color=black>abcdefgh    x</font>"},
        {"two tabs", u"a\t\tx", "iiii", "<font color=black>a       x</font>"},
        {"after a line end", u"abc\n\tx", "iiiiii", "<font color=black>abc\r\n    x</font>"},
        {"references count one column", u"&\t\u00E9\tx", "iiiii",
         "<font color=black>&amp;   &#233;   x</font>"},
        {"a control character counts one column", u"\x01\tx", "iii",
         "<font color=black><font style=\"background-color:red\">[1]</font>   x</font>"},
        {"the column runs on across runs", u"ab\tx", "kk.i",
         "<font color=black><font color=blue>ab</font>  x</font>"},
    });
    struct Size {
        std::int32_t tab_size;
        const char* html;
    };
    // With tab size 8, "abc" is padded to column 8 with five spaces. A size of 1 or less still
    // gives a single space.
    const Size sizes[] = {
        {8, "<font color=black>abc     x</font>"},
        {1, "<font color=black>abc x</font>"},
        {0, "<font color=black>abc x</font>"},
        {-3, "<font color=black>abc x</font>"},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.tab_size);
        scheme.tab_size = s.tab_size;
        EXPECT_EQ(body(u"abc\tx", "iiiii"), s.html);
    }
}

TEST_F(HtmlTest, SurrogatePairsAndLoneSurrogates) {
    run({
        {"a pair is one reference and one column", u"\U0001F600\tx", "iiii",
         "<font color=black>&#128512;   x</font>"},
        {"lowest and highest code points", u"\U00010000\U0010FFFF", "iiii",
         "<font color=black>&#65536;&#1114111;</font>"},
        {"lone high unit at the end", u"a\xD83D", "ii", "<font color=black>a&#65533;</font>"},
        {"lone low unit", u"\xDE00\tx", "iii", "<font color=black>&#65533;   x</font>"},
        {"high unit before a non-surrogate", u"\xD83D" u"a", "ii", "<font color=black>&#65533;a</font>"},
        {"low before high", u"\xDE00\xD83D", "ii", "<font color=black>&#65533;&#65533;</font>"},
        {"a pair split between two runs", u"\xD83D\xDE00", "ik",
         "<font color=black>&#65533;<font color=blue>&#65533;</font></font>"},
    });
}

TEST_F(HtmlTest, LineEndsOutOfSpans) {
    const std::u16string comment = u"/*a\nb*/";
    EXPECT_EQ(body(comment, "ccccccc"), "<font color=gray><i>/*a\r\nb*/</i></font>");

    options.html_no_spans_eol = true;
    // With the option on, each span closes before the line end and reopens after it.
    EXPECT_EQ(body(comment, "ccccccc"), "<font color=gray><i>/*a</i>\r\n<i>b*/</i></font>");
    // The styles are changed in place: the line end is unpainted now.
    EXPECT_TRUE(styles_equal(styles[3], blank_style));
    EXPECT_EQ(color_value(styles[3].color), color_value({255, 255, 255}));
    EXPECT_TRUE(styles[2].italic);

    // Text left unpainted, in a color of its own, crosses the line end in one
    // style: the span still closes before it. A stretch of blanks around a
    // line end stays bare.
    EXPECT_EQ(body(u"ab x\ny", "kk...."),
              "<font color=blue>ab<font color=white> x</font>\r\n<font color=white>y</font></font>");
    // The blanks around the line end form a whitespace-only stretch, so no span is closed or
    // reopened for them.
    EXPECT_EQ(body(u"ab \n y", "kk...k"), "<font color=blue>ab \r\n y</font>");
}

TEST_F(HtmlTest, FromPaintedSpans) {
    struct Case {
        const char* name;
        std::u16string text;
        SpanList tokens, overlays;
        std::string html;
    };
    // The "#" and "include" directive spans give one blue run, and the header name gives one green
    // run. In the tie, green #006400 has the smaller value, so it encloses.
    const Case cases[] = {
        {"include line: header-name green wins the tie against directive blue",
         u"#include <x.h>\n",
         {{directive, 0, 1, 0, 0},
          {directive, 1, 8, 0, 0},
          {header_name, 9, 14, 0, 0},
          {newline, 14, 15, 0, 0}},
         {},
         "<font color=#006400><font color=#0000C8>#include</font> &lt;x.h&gt;\r\n</font>"},
        {"escape inside a string literal",
         u"\"a\\n\"",
         {{string_lit, 0, 5, 0, 0}},
         {{esq_seq, 2, 4, 0, 0}},
         "<font color=#006400>\"a<b><font color=#00C8C8>\\n</font></b>\"</font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Text16 text(c.text.begin(), c.text.end());
        std::vector<TokenStyle> char_styles;
        // paint_styles turns the token and overlay spans into one style per character. The writer
        // then sees the same kind of input that style_for builds by hand.
        paint_styles(c.tokens, c.overlays, scheme, text.size(), char_styles);
        HtmlWriter writer{&scheme, {0, 0, 0}, options};
        ByteBuffer out;
        write_document(writer, char_styles, text, out);
        EXPECT_EQ(out, head + c.html + tail);
    }
}

TEST_F(HtmlTest, MissingStylesAreTakenAsUnpainted) {
    // One style for two characters: the character with no style must be written as if unpainted,
    // that is, in white.
    styles = styles_for("i");
    HtmlWriter writer{&scheme, {0, 0, 0}, options};
    const std::u16string text = u"ab";
    ByteBuffer out;
    write_document(writer, styles, Text16(text.begin(), text.end()), out);
    EXPECT_EQ(out, head + "<font color=black>a<font color=white>b</font></font>" + tail);
}

}  // namespace
