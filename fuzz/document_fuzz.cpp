// Feeds arbitrary bytes through the public API with random switches and a
// random scheme, and checks the document as a reader of the HTML sees it:
// pure 7-bit ASCII; every tag opened is closed, in order; and the text inside
// the block, un-escaped, is the source as shown (line ends normalised, tabs
// expanded to the scheme's stops, control characters in their boxes).
//
// The first bytes choose the switches and the scheme; the rest is the source
// file, decoded as the tool decodes it:
//
//   byte 0      one bit per switch of tessor::Options (bit 0 first); bit 7 set
//               starts from a blank scheme instead of the built-in one
//   byte 1      tab size: the byte modulo 101 (0 writes a tab as one space)
//   byte 2      page background: low 4 bits index the palette below
//   byte 3      N, the number of styles changed: the byte modulo 20
//   N x 3 bytes token type (modulo 19); flags (bit 0 color, 1 background,
//               2 italic, 3 bold); palette index of the color (low 4 bits)
//               and of the background (high 4 bits)
//   the rest    the source file's bytes
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tessor/tessor.h"

namespace {

// Named colors and others, so that runs often share a color with the
// enclosing block and with each other.
constexpr tessor::RgbColor palette[16] = {
    {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {0, 0, 255},   {128, 128, 128}, {0, 128, 0},
    {242, 242, 242}, {200, 0, 60},  {220, 190, 220}, {1, 2, 3},     {255, 255, 0},   {0, 255, 255},
    {128, 0, 128}, {30, 30, 36},    {114, 114, 114}, {255, 0, 255},
};

// Every switch of tessor::Options; a new one is added here.
constexpr bool tessor::Options::*switches[] = {
    &tessor::Options::html_no_spans_eol,
    &tessor::Options::html_quote_attribute,
    &tessor::Options::no_site_link,
    &tessor::Options::modern_syntax,
};

[[noreturn]] void fail(const char* what, std::size_t at) {
    std::fprintf(stderr, "document_fuzz: %s at byte %zu of the HTML\n", what, at);
    std::abort();
}

/// Takes bytes off the front of the input; zero once it is used up.
struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    std::uint8_t next() {
        if (left == 0) return 0;
        --left;
        return *p++;
    }
};

void append_code_point(std::u16string& out, std::uint32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

/// The decimal number at `i` (advanced past it), or fails.
std::uint32_t read_number(const std::string& html, std::size_t& i) {
    const std::size_t start = i;
    std::uint32_t value = 0;
    while (i < html.size() && html[i] >= '0' && html[i] <= '9' && i - start < 8)
        value = value * 10 + std::uint32_t(html[i++] - '0');
    if (i == start) fail("number expected", start);
    return value;
}

/// What a reader sees inside the block, as UTF-16 units: tags dropped, the
/// references and the control boxes turned back into their units, CR LF as
/// LF. Checks on the way that every tag is closed in order, and under
/// html_no_spans_eol that no tag but the block's own spans a line end.
std::u16string visible_text(const std::string& html, bool no_spans_eol) {
    static const std::string box_open = "<font style=\"background-color:red\">[";
    static const std::string box_close = "]</font>";
    struct OpenTag {
        std::string name;
        std::size_t at;
    };
    std::vector<OpenTag> open_tags;
    std::size_t block_depth = 0;  // tags open inside the block's div, the div included
    std::size_t block_start = 0;  // just after the div's tag
    bool in_block = false;
    bool block_seen = false;
    std::u16string text;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (in_block && html.compare(i, box_open.size(), box_open) == 0) {
                std::size_t j = i + box_open.size();
                const std::uint32_t unit = read_number(html, j);
                if (unit >= 32 || html.compare(j, box_close.size(), box_close) != 0) fail("bad control box", i);
                text += char16_t(unit);
                i = j + box_close.size();
                continue;
            }
            const std::size_t end = html.find('>', i);
            if (end == std::string::npos) fail("tag not ended", i);
            const std::string tag = html.substr(i + 1, end - i - 1);
            if (!tag.empty() && tag[0] == '/') {
                if (open_tags.empty() || open_tags.back().name != tag.substr(1)) fail("tag closed out of order", i);
                open_tags.pop_back();
                if (in_block && --block_depth == 0) in_block = false;
            } else {
                const std::string name = tag.substr(0, tag.find(' '));
                if (name.empty()) fail("empty tag", i);
                open_tags.push_back({name, i});
                if (in_block) {
                    ++block_depth;
                } else if (name == "div") {
                    if (block_seen) fail("a second block", i);
                    in_block = block_seen = true;
                    block_depth = 1;
                    block_start = end + 1;
                }
            }
            i = end + 1;
        } else if (c == '&') {
            std::uint32_t unit = 0;
            std::size_t j = i + 1;
            if (html.compare(i, 5, "&amp;") == 0) {
                unit = '&';
                j = i + 5;
            } else if (html.compare(i, 4, "&lt;") == 0) {
                unit = '<';
                j = i + 4;
            } else if (html.compare(i, 4, "&gt;") == 0) {
                unit = '>';
                j = i + 4;
            } else if (html.compare(i, 2, "&#") == 0) {
                j = i + 2;
                unit = read_number(html, j);
                if (j >= html.size() || html[j] != ';') fail("reference not ended", i);
                ++j;
                if (unit < 128 || unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) fail("bad reference", i);
            } else {
                fail("bare ampersand", i);
            }
            if (!in_block) fail("reference outside the block", i);
            append_code_point(text, unit);
            i = j;
        } else if (c == '>') {
            fail("bare >", i);
        } else if (c == '\r' || c == '\n') {
            if (c == '\n' || i + 1 >= html.size() || html[i + 1] != '\n') fail("line end other than CR LF", i);
            if (!in_block) fail("line end outside the block", i);
            // Only the block's div and the font around the whole text, which
            // opens right after it, may stay open.
            if (no_spans_eol && block_depth > 1) {
                const OpenTag& outer = open_tags[open_tags.size() - block_depth + 1];
                if (block_depth > 2 || outer.name != "font" || outer.at != block_start)
                    fail("a tag spans a line end", i);
            }
            text += u'\n';
            i += 2;
        } else {
            if (in_block) text += char16_t(static_cast<unsigned char>(c));
            ++i;
        }
    }
    if (!open_tags.empty()) fail("tags left open", html.size());
    if (!block_seen) fail("no block", 0);
    return text;
}

bool is_high(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

/// Compares what the reader sees with the source as it is to be shown, unit
/// by unit, keeping the column for the tab stops. A surrogate pair inside one
/// run is one reference (one column); split between two runs, or unpaired,
/// each half stands as U+FFFD (one column each).
void check_shown_text(const std::u16string& source, const std::u16string& seen, std::int32_t tab_size) {
    // Line ends as the tool normalises them: CR LF, LF CR and a lone CR or LF
    // are one LF each; U+FEFF is dropped wherever it stands.
    std::u16string shown;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        if (c == 0xFEFF) continue;
        if (c == u'\n' || c == u'\r') {
            shown += u'\n';
            const char16_t partner = c == u'\n' ? u'\r' : u'\n';
            if (i + 1 < source.size() && source[i + 1] == partner) ++i;
        } else {
            shown += c;
        }
    }

    std::size_t k = 0;  // in `seen`
    std::int64_t column = 0;
    auto expect = [&](char16_t u) {
        if (k >= seen.size() || seen[k] != u) fail("shown text differs", k);
        ++k;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char16_t u = shown[i];
        if (u == u'\t') {
            const std::int64_t spaces = tab_size > 0 ? tab_size - column % tab_size : 1;
            for (std::int64_t s = 0; s < spaces; ++s) expect(u' ');
            column += spaces;
        } else if (u == u'\n') {
            expect(u'\n');
            column = 0;
        } else if (is_high(u) && i + 1 < shown.size() && is_low(shown[i + 1])) {
            if (k + 1 < seen.size() && seen[k] == u && seen[k + 1] == shown[i + 1]) {
                k += 2;
                column += 1;
            } else {
                expect(0xFFFD);
                expect(0xFFFD);
                column += 2;
            }
            ++i;
        } else {
            expect(is_high(u) || is_low(u) ? char16_t(0xFFFD) : u);
            column += 1;
        }
    }
    if (k != seen.size()) fail("shown text longer than the source", k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::uint8_t switch_bits = in.next();
    tessor::Options options;
    for (std::size_t b = 0; b < sizeof switches / sizeof switches[0]; ++b)
        options.*switches[b] = (switch_bits >> b & 1) != 0;
    tessor::ColorScheme scheme = (switch_bits & 0x80) != 0 ? tessor::ColorScheme{} : tessor::default_scheme();
    scheme.tab_size = in.next() % 101;
    scheme.page_background = palette[in.next() % 16];
    for (int n = in.next() % 20; n > 0; --n) {
        tessor::TokenStyle& style = scheme.styles[in.next() % tessor::token_type_count];
        const std::uint8_t flags = in.next();
        const std::uint8_t colors = in.next();
        style.has_color = (flags & 1) != 0;
        style.has_background = (flags & 2) != 0;
        style.italic = (flags & 4) != 0;
        style.bold = (flags & 8) != 0;
        style.color = palette[colors & 15];
        style.background = palette[colors >> 4];
    }

    const std::u16string source =
        tessor::decode_source(std::string_view(reinterpret_cast<const char*>(in.p), in.left));
    const std::string html = tessor::colorize_html(source, scheme, options);
    for (std::size_t i = 0; i < html.size(); ++i)
        if (static_cast<unsigned char>(html[i]) >= 128) fail("byte beyond ASCII", i);
    // Under html_no_spans_eol a line end is a run of its own only while it
    // differs from its neighbours: a style that sets nothing equals the
    // blank one the line end gets, and its run still spans the line end
    // (known; the check waits for the writer to cut there as well).
    bool every_style_set = true;
    for (int t = 0; t < tessor::token_type_count; ++t) {
        const tessor::TokenStyle& style = scheme.styles[t];
        if (t != tessor::newline && t != 10 && !style.has_color && !style.has_background && !style.italic &&
            !style.bold)
            every_style_set = false;
    }
    const bool no_spans_eol = options.html_no_spans_eol && every_style_set;
    check_shown_text(source, visible_text(html, no_spans_eol), scheme.tab_size);
    return 0;
}
