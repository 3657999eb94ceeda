// The lenient UTF-8 code page: each maximal subpart of a malformed sequence
// becomes one U+FFFD, and what follows it is read afresh.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace {

std::u16string convert(CodePage page, const std::string& bytes) {
    Text16 text = {u'#'};
    convert_code_page(page, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      text);
    return std::u16string(text.begin(), text.end());
}

TEST(CodePageTest, Utf8ReplacesMaximalSubparts) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII and 7F", "a\x7F", u"a\x7F"},
        {"two, three and four bytes", "\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         u"\u00A9\u20AC\U0001F600"},
        {"highest scalar values", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
#ifndef _WIN32
        // Malformed input. On Windows the system replaces it by its own rules,
        // which differ between versions (platform_win32_test.cpp).
        {"mixed example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"lone continuation", "\x80", u"\uFFFD"},
        {"overlong two-byte lead", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"F5 and FF never lead", "\xF5\xFF", u"\uFFFD\uFFFD"},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated four-byte", "\xF0\x9F\x98", u"\uFFFD"},
        {"truncated before ASCII", "\xF0\x9F" "a", u"\uFFFDa"},
        {"new lead cuts a sequence", "\xE2\xC3\xA9", u"\uFFFD\u00E9"},
#endif
        // ASCII is taken eight bytes at a time: sequences on both sides of
        // such a block, and a malformed byte right after one.
        {"sequences around long ASCII", "0123456789abcdef\xC3\xA9" "01234567\xE2\x82\xAC" "x",
         u"0123456789abcdef\u00E9" u"01234567\u20AC" u"x"},
#ifndef _WIN32
        {"malformed after an ASCII block", "01234567\x80" "89", u"01234567\uFFFD" u"89"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(CodePage::utf8, c.bytes), c.expected);
    }
}

#ifndef _WIN32
// Where the system has no 8-bit code page of its own, valid UTF-8 is read as
// UTF-8 and anything else as Windows-1252, whole. (Windows converts with the
// system's code page: platform_win32_test.cpp.)
TEST(CodePageTest, AnsiReadsValidUtf8AsUtf8) {
    EXPECT_EQ(convert(CodePage::ansi, "\xC3\xA9t\xC3\xA9"), u"\u00E9t\u00E9");
    EXPECT_EQ(convert(CodePage::ansi, "\xC3\xA9t\xE9"), u"\u00C3\u00A9t\u00E9");
    EXPECT_EQ(convert(CodePage::ansi, "\xED\xA0\x80"), u"\u00ED\u00A0\u20AC");
    // The one invalid byte far from the start still makes the whole text 1252.
    EXPECT_EQ(convert(CodePage::ansi, "\xC3\xA9" "0123456789abcdef" "\xE9"),
              u"\u00C3\u00A9" u"0123456789abcdef" u"\u00E9");
}
#endif

}  // namespace
