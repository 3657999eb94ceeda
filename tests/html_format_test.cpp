// The clipboard's "HTML Format" block: the header read back as a pasting
// program reads it, every offset pointing at the bytes it names, and the
// fragment between them unchanged.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/html_format.h"
#include "tessor/tessor.h"

namespace {

struct Offsets {
    std::size_t start_html = 0, end_html = 0, start_fragment = 0, end_fragment = 0;
};

/// Reads the header's five lines in their order; each offset must have ten
/// digits. Records a failure and returns false when the header is not so.
bool read_header(const std::string& block, Offsets& offsets) {
    const char* keys[] = {"StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"};
    std::size_t* values[] = {&offsets.start_html, &offsets.end_html, &offsets.start_fragment,
                             &offsets.end_fragment};
    const std::string version = "Version:0.9\r\n";
    if (block.compare(0, version.size(), version) != 0) {
        ADD_FAILURE() << "no version line";
        return false;
    }
    std::size_t at = version.size();
    for (int i = 0; i < 4; ++i) {
        const std::string key = keys[i];
        const std::size_t end = block.find("\r\n", at);
        if (end == std::string::npos || block.compare(at, key.size(), key) != 0) {
            ADD_FAILURE() << "no " << key << " line";
            return false;
        }
        const std::string digits = block.substr(at + key.size(), end - at - key.size());
        if (digits.size() != 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << key << " is not ten digits: " << digits;
            return false;
        }
        *values[i] = std::stoull(digits);
        at = end + 2;
    }
    if (offsets.start_html != at) {
        ADD_FAILURE() << "StartHTML is not where the header ends";
        return false;
    }
    return true;
}

// One block written out by hand: the offsets counted from the header's 105
// bytes and the page's 36 before and 36 after the fragment.
TEST(HtmlFormatTest, BlockForAShortFragment) {
    const std::string fragment = "<pre>int x;</pre>";
    EXPECT_EQ(make_html_format(fragment),
              "Version:0.9\r\n"
              "StartHTML:0000000105\r\n"
              "EndHTML:0000000194\r\n"
              "StartFragment:0000000141\r\n"
              "EndFragment:0000000158\r\n"
              "<html>\r\n<body>\r\n<!--StartFragment--><pre>int x;</pre><!--EndFragment-->\r\n</body>\r\n</html>");
}

// Whatever the fragment, the offsets point at the page's start and end and at
// the fragment's first byte and just past its last, as a pasting program
// reads them.
TEST(HtmlFormatTest, OffsetsPointAtTheRightBytes) {
    tessor::Options quoted;
    quoted.html_quote_attribute = true;
    struct Case {
        const char* name;
        std::string fragment;
    };
    const Case cases[] = {
        {"empty fragment", ""},
        {"one byte", "x"},
        {"the tool's fragment", tessor::colorize_html(u"int main() { return 0; } // \u00e9\U0001F3A8\n",
                                                      tessor::default_scheme())},
        {"quoted attributes, several lines",
         tessor::colorize_html(u"#include <x.h>\r\n/* a\r\n b */\r\nchar c = 'q';\r\n", tessor::default_scheme(),
                               quoted)},
        {"a fragment that names the markers itself", "<!--EndFragment--><!--StartFragment-->"},
        {"long enough for a fifth digit", std::string(100'000, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string block = make_html_format(c.fragment);
        Offsets at;
        if (!read_header(block, at)) continue;
        EXPECT_EQ(at.end_html, block.size());
        EXPECT_EQ(block.substr(at.start_html, 16), "<html>\r\n<body>\r\n");
        ASSERT_LE(at.start_fragment, at.end_fragment);
        ASSERT_LE(at.end_fragment, at.end_html);
        EXPECT_EQ(block.substr(at.start_fragment - 20, 20), "<!--StartFragment-->");
        EXPECT_EQ(block.substr(at.start_fragment, at.end_fragment - at.start_fragment), c.fragment);
        EXPECT_EQ(block.substr(at.end_fragment), "<!--EndFragment-->\r\n</body>\r\n</html>");
    }
}

}  // namespace
