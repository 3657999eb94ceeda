// The HTML fragment: a one-cell table around a preformatted monospace block in
// which the text stands cut into runs of equal style, each run wrapped in the
// <b>, <i> and <font> tags its style needs. The bytes written are 7-bit ASCII.
#include "html/document_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/color_text.h"
#include "html/site_link.h"

namespace {

template <std::size_t N>
void put(ByteBuffer& out, const char (&literal)[N]) {
    out.append(literal, N - 1);
}

void put_decimal(std::uint32_t v, ByteBuffer& out) {
    char digits[10];
    char* p = digits + sizeof digits;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out.append(p, std::size_t(digits + sizeof digits - p));
}

void put_quote_if(bool quote, ByteBuffer& out) {
    if (quote) out.push_back('"');
}

// Whitespace for the purpose of runs: a run made only of these is written bare.
constexpr bool is_run_whitespace(Char16 u) {
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
}

// Printable ASCII that stands for itself in the output: everything from the
// space to the tilde and DEL except the three markup characters.
constexpr std::array<bool, 128> build_plain_table() {
    std::array<bool, 128> t{};
    for (int u = 32; u < 128; ++u) t[std::size_t(u)] = u != '&' && u != '<' && u != '>';
    return t;
}
constexpr std::array<bool, 128> plain_unit = build_plain_table();

constexpr bool is_high_surrogate(Char16 u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(Char16 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Writes the units of the text and keeps the column for tab expansion. One
// serves the whole document, so the column runs on across runs.
struct CharWriter {
    // 64 bits: a long line of wide tabs would overflow 32.
    std::int64_t column;
    ByteBuffer* out;
    std::int32_t tab_size;
};

void write_char(CharWriter& w, std::uint16_t u) {
    ByteBuffer& out = *w.out;
    if (u >= 128) {
        // A surrogate that reaches here has no partner in its run; its own
        // number is no valid character reference, so it stands as U+FFFD.
        const bool lone_surrogate = u >= 0xD800 && u <= 0xDFFF;
        put(out, "&#");
        put_decimal(lone_surrogate ? 0xFFFDu : u, out);
        out.push_back(';');
        ++w.column;
        return;
    }
    switch (u) {
        case u'\t': {
            // Up to the next tab stop. A tab size below 1 has no stops; the tab
            // then stands as one space rather than dividing by zero.
            std::int64_t spaces = 1;
            if (w.tab_size > 0) spaces = w.tab_size - w.column % w.tab_size;
            out.append(std::size_t(spaces), ' ');
            w.column += spaces;
            return;
        }
        case u'\n':
            put(out, "\r\n");
            w.column = 0;
            return;
        case u'&':
            put(out, "&amp;");
            break;
        case u'<':
            put(out, "&lt;");
            break;
        case u'>':
            put(out, "&gt;");
            break;
        default:
            if (u < 32) {
                put(out, "<font style=\"background-color:");
                write_color(RgbColor{255, 0, 0}, out);
                put(out, "\">[");
                put_decimal(u, out);
                put(out, "]</font>");
            } else {
                out.push_back(char(u));
            }
            break;
    }
    ++w.column;
}

// Writes the units [p, end) of one run: stretches of plain ASCII in one go, a
// surrogate pair inside the run as one reference of its code point (one
// column), everything else through write_char.
void write_units(CharWriter& w, const Char16* p, const Char16* end) {
    ByteBuffer& out = *w.out;
    while (p != end) {
        const Char16* plain_end = p;
        while (plain_end != end && *plain_end < 128 && plain_unit[*plain_end]) ++plain_end;
        if (plain_end != p) {
            const std::size_t count = std::size_t(plain_end - p);
            const std::size_t at = out.size();
            out.resize(at + count);
            char* d = out.data() + at;
            for (std::size_t i = 0; i < count; ++i) d[i] = char(p[i]);
            w.column += std::int64_t(count);
            p = plain_end;
            if (p == end) break;
        }
        const Char16 u = *p;
        if (is_high_surrogate(u) && end - p >= 2 && is_low_surrogate(p[1])) {
            const std::uint32_t code_point = 0x10000u + ((std::uint32_t(u) - 0xD800u) << 10) +
                                             (std::uint32_t(p[1]) - 0xDC00u);
            put(out, "&#");
            put_decimal(code_point, out);
            out.push_back(';');
            ++w.column;
            p += 2;
            continue;
        }
        write_char(w, u);
        ++p;
    }
}

bool is_whitespace_only(const Char16* p, const Char16* end) {
    return std::all_of(p, end, is_run_whitespace);
}

// The counting relation: same has_color and, where set, the same color. The
// background, italic and bold do not cut a counted run.
bool same_counted_color(const TokenStyle& a, const TokenStyle& b) {
    return a.has_color == b.has_color && (!a.has_color || a.color == b.color);
}

// The writing relation. Painted styles of one token are byte-identical, so the
// byte compare settles nearly every call before the field-wise rule.
bool same_written_style(const TokenStyle& a, const TokenStyle& b) {
    return std::memcmp(&a, &b, sizeof(TokenStyle)) == 0 || styles_equal(a, b);
}

// How many counted runs carry each color. A document has a handful of
// distinct colors, so a short list searched from the front beats a tree; a
// map takes over only if a caller hands in many.
class ColorCounts {
public:
    void add(RgbColor c) {
        const std::uint32_t v = color_value(c);
        if (many_.empty()) {
            for (auto& entry : few_) {
                if (entry.first == v) {
                    ++entry.second;
                    return;
                }
            }
            if (few_.size() < few_limit) {
                few_.emplace_back(v, 1);
                return;
            }
            for (const auto& entry : few_) many_.insert(entry);
            few_.clear();
        }
        ++many_[v];
    }

    bool empty() const { return few_.empty() && many_.empty(); }

    /// The color counted most often; the smallest color_value among ties.
    RgbColor most_frequent() const {
        std::uint32_t best = 0;
        std::int64_t best_count = 0;
        auto consider = [&](std::uint32_t v, std::int64_t count) {
            if (count > best_count || (count == best_count && v < best)) {
                best = v;
                best_count = count;
            }
        };
        for (const auto& entry : few_) consider(entry.first, entry.second);
        for (const auto& entry : many_) consider(entry.first, entry.second);
        return RgbColor{std::uint8_t(best), std::uint8_t(best >> 8), std::uint8_t(best >> 16)};
    }

private:
    static constexpr std::size_t few_limit = 32;
    std::vector<std::pair<std::uint32_t, std::int64_t>> few_;
    std::unordered_map<std::uint32_t, std::int64_t> many_;
};

// The runs of the writing pass, cut once. Each is its end index in the text,
// shifted left by one, with the low bit set when the run holds anything but
// whitespace (and so gets tags). It starts where the previous one ended.
// Positions are 32-bit throughout the pipeline, so a run end fits in 31 bits.
using RunList = std::vector<std::uint32_t>;

// Cuts the text into writing runs and counts colors over the counting runs.
// Every writing run lies inside one counting run (styles_equal implies the
// counting relation, and both relations are equivalences), so a counting run
// is a stretch of consecutive writing runs whose first styles relate, and it
// counts when any of them is tagged. One scan over the styles serves both
// passes; the writing pass then walks this list instead of the styles.
void cut_runs(const std::vector<TokenStyle>& styles, const Text16& text, RunList& runs,
              ColorCounts& counts) {
    const std::size_t n = styles.size();
    const TokenStyle* s = styles.data();
    const Char16* units = text.data();
    runs.reserve(n / 4 + 1);

    const TokenStyle* counted = s;  // first style of the current counting run
    bool counted_has_text = false;
    for (std::size_t b = 0; b < n;) {
        const TokenStyle& first = s[b];
        std::size_t e = b + 1;
        while (e < n && same_written_style(s[e], first)) ++e;
        const bool tagged = !is_whitespace_only(units + b, units + e);
        runs.push_back(std::uint32_t(e) << 1 | std::uint32_t(tagged));

        if (!same_counted_color(first, *counted)) {
            // Runs are counted, not characters.
            if (counted->has_color && counted_has_text) counts.add(counted->color);
            counted = &first;
            counted_has_text = false;
        }
        counted_has_text |= tagged;
        b = e;
    }
    if (n != 0 && counted->has_color && counted_has_text) counts.add(counted->color);
}

void open_run(const HtmlWriter& writer, const TokenStyle& style, ByteBuffer& out) {
    if (style.bold) put(out, "<b>");
    if (style.italic) put(out, "<i>");
    // Only the color bytes are compared, never has_color: an uncolored run
    // carries the white of blank_style and is written white.
    const bool own_color = !(style.color == writer.enclosing_color);
    if (!own_color && !style.has_background) return;
    put(out, "<font ");
    if (own_color) {
        const bool quote = writer.options.html_quote_attribute;
        put(out, "color=");
        put_quote_if(quote, out);
        write_color(style.color, out);
        put_quote_if(quote, out);
    }
    if (style.has_background) {
        // With the enclosing color this follows "<font " directly: two spaces.
        put(out, " style=\"background-color:");
        write_color(style.background, out);
        out.push_back('"');
    }
    out.push_back('>');
}

void close_run(const HtmlWriter& writer, const TokenStyle& style, ByteBuffer& out) {
    if (!(style.color == writer.enclosing_color) || style.has_background) put(out, "</font>");
    if (style.italic) put(out, "</i>");
    if (style.bold) put(out, "</b>");
}

void write_runs(HtmlWriter& writer, const std::vector<TokenStyle>& styles, const Text16& text,
                const RunList& runs, const ColorCounts& counts, CharWriter& chars) {
    ByteBuffer& out = *chars.out;
    const bool enclosing = !counts.empty();
    if (enclosing) {
        const bool quote = writer.options.html_quote_attribute;
        writer.enclosing_color = counts.most_frequent();
        put(out, "<font color=");
        put_quote_if(quote, out);
        write_color(writer.enclosing_color, out);
        put_quote_if(quote, out);
        out.push_back('>');
    }

    const Char16* units = text.data();
    std::size_t b = 0;
    for (const std::uint32_t run : runs) {
        const std::size_t e = run >> 1;
        // Whitespace-only runs are written bare, whatever their style.
        const bool tagged = run & 1;
        const TokenStyle& style = styles[b];
        if (tagged) open_run(writer, style, out);
        write_units(chars, units + b, units + e);
        if (tagged) close_run(writer, style, out);
        b = e;
    }

    if (enclosing) put(out, "</font>");
}

}  // namespace

void write_document(HtmlWriter& writer, std::vector<TokenStyle>& styles, const Text16& text,
                    ByteBuffer& out) {
    const ColorScheme& scheme = *writer.scheme;
    const std::size_t n = text.size();
    // One style per unit is the contract; a shorter array would be read past
    // its end, so missing entries are taken as unpainted.
    if (styles.size() != n) styles.resize(n, blank_style);

    // Under the switch a line end never sits inside a tagged run: it becomes a
    // whitespace-only run of its own, and every span closes before it.
    if (writer.options.html_no_spans_eol) {
        for (std::size_t k = 0; k < n; ++k)
            if (text[k] == u'\n') styles[k] = blank_style;
    }

    out.clear();
    out.reserve(10 * n + 100);
    put(out, "<table width = \"100%\" bgcolor=\"");
    write_color(scheme.page_background, out);
    put(out, "\"><tr><td><div style=\"white-space:pre;font-family:monospace\">");

    CharWriter chars{0, &out, scheme.tab_size};
    if (!styles.empty()) {
        RunList runs;
        ColorCounts counts;
        cut_runs(styles, text, runs, counts);
        write_runs(writer, styles, text, runs, counts, chars);
    }

    put(out, "</div></td></tr>");
    if (!writer.options.no_site_link) {
        // The page background with the top bit of each byte flipped.
        const RgbColor bg = scheme.page_background;
        const RgbColor link{std::uint8_t(bg.r ^ 0x80), std::uint8_t(bg.g ^ 0x80),
                            std::uint8_t(bg.b ^ 0x80)};
        put(out, "<tr><td align=\"right\"><b><i><a href=\"");
        put(out, site_link_url);
        put(out, "\"><font color=\"");
        write_color(link, out);
        put(out, "\">_Tessor C++ Davavaraz</font></a></i></b></td></tr>");
    }
    put(out, "</table>");
}
