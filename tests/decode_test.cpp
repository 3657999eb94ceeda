// Decoding of source bytes: byte-order marks, odd lengths and the code pages
// that read unmarked input.
#include <gtest/gtest.h>

#include <string>

#include "io/decode.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

std::u16string decode(const std::string& bytes) {
    Text16 text = {u'#'};  // decode_source must replace whatever was there
    decode_source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
    return std::u16string(text.begin(), text.end());
}

#ifndef _WIN32
// Every byte from 80 to FF, each followed by a space so that no run of them
// can form UTF-8 by accident, and what Windows-1252 makes of them.
std::string high_bytes() {
    std::string s;
    for (int b = 0x80; b <= 0xFF; ++b) s += {char(b), ' '};
    return s;
}

std::u16string high_bytes_1252() {
    const char16_t c1[32] = {
        u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
        u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
    };
    std::u16string s;
    for (char16_t u : c1) s += {u, u' '};
    for (int b = 0xA0; b <= 0xFF; ++b) s += {char16_t(b), u' '};  // Latin-1 from A0 on
    return s;
}
#endif

TEST(DecodeTest, ChoosesEncodingByLeadingBytes) {
    using namespace std::string_literals;
    const DecodeCase cases[] = {
        // UTF-16 little-endian
        {"FF FE alone", "\xFF\xFE", u""},
        {"FF FE, odd byte ignored", "\xFF\xFE\x41", u""},
        {"FF FE 41 00", "\xFF\xFE\x41\x00"s, u"A"},
        {"FF FE, odd last byte", "\xFF\xFE\x41\x00\x42"s, u"A"},
        {"FF FE, surrogates and 0 kept", "\xFF\xFE\x3D\xD8\x00\x00\x00\xDE"s,
         std::u16string{char16_t(0xD83D), 0, char16_t(0xDE00)}},
        {"FF FE, second mark kept", "\xFF\xFE\xFF\xFE\x41\x00"s, u"\uFEFFA"},
        // UTF-16 big-endian
        {"FE FF alone", "\xFE\xFF", u""},
        {"FE FF 00 41", "\xFE\xFF\x00\x41"s, u"A"},
        {"FE FF, odd last byte", "\xFE\xFF\x00\x41\x00"s, u"A"},
        {"FE FF, high units", "\xFE\xFF\x20\xAC\xD8\x3D"s, u"\u20AC\xD83D"},
        // UTF-8 with its mark
        {"UTF-8 mark alone", "\xEF\xBB\xBF", u""},
        {"UTF-8 mark, A", "\xEF\xBB\xBF\x41", u"A"},
        {"UTF-8 mark, e acute", "\xEF\xBB\xBF\xC3\xA9", u"\u00E9"},
        {"UTF-8 mark, beyond U+FFFF", "\xEF\xBB\xBF\xF0\x9F\x98\x80", u"\U0001F600"},
        {"UTF-8 mark, malformed rest", "\xEF\xBB\xBF\xC3\x41\xFF", u"\uFFFDA\uFFFD"},
        {"UTF-8 mark, malformed byte between long ASCII stretches",
         "\xEF\xBB\xBF" "0123456789abcdefghij\xFF" "0123456789abcdefghij",
         u"0123456789abcdefghij\uFFFD0123456789abcdefghij"},
        {"UTF-8 mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF"},
        // no mark: the ANSI code page
        {"single 0 byte", "\x00"s, std::u16string(1, 0)},
        {"ASCII", "int x;\r\n", u"int x;\r\n"},
#ifndef _WIN32
        // Bytes 80 to FF without a mark: UTF-8 when valid, else Windows-1252,
        // where there is no system code page. (Windows converts them with its
        // ANSI code page: platform_win32_test.cpp.)
        {"incomplete UTF-8 mark", "\xEF\xBB", u"\u00EF\u00BB"},
        {"first mark byte only", "\xEF", u"\u00EF"},
        {"unmarked valid UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
        {"UTF-8 mark not at the start", "A\xEF\xBB\xBF", u"A\uFEFF"},
        {"UTF-16 mark not at the start", "A\xFF\xFE", u"A\u00FF\u00FE"},
        {"UTF-8 and Windows-1252 mixed", "caf\xC3\xA9 \xE9", u"caf\u00C3\u00A9 \u00E9"},
        // The same past a long ASCII stretch, which is copied in blocks.
        {"long ASCII, then UTF-8", "int a0123456789_0123456789 = 1; // caf\xC3\xA9 \xF0\x9F\x98\x80",
         u"int a0123456789_0123456789 = 1; // caf\u00E9 \U0001F600"},
        {"long ASCII, UTF-8, then Windows-1252", "int a0123456789_0123456789 = 1; // caf\xC3\xA9 \xE9",
         u"int a0123456789_0123456789 = 1; // caf\u00C3\u00A9 \u00E9"},
        {"Windows-1252 quotes and euro", "\x93x\x94 \x80", u"\u201Cx\u201D \u20AC"},
        {"five unassigned bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"bytes 80 to FF", high_bytes(), high_bytes_1252()},
#endif
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.expected);
    }
}

TEST(DecodeTest, NoBytesGiveEmptyText) { EXPECT_EQ(decode(""), u""); }

}  // namespace
