// The HTML fragment: a one-cell table around a preformatted monospace block in
// which the text stands cut into runs of equal style, each run wrapped in the
// <b>, <i> and <font> tags its style needs. The bytes written are 7-bit ASCII.
//
// The text arrives as one style index per unit into a palette of the text's
// distinct styles. Both passes work on runs: the tags of every palette entry
// are written out once the enclosing color is known, stretches of plain ASCII
// are copied several units at a time, and the output goes to the sink in
// blocks of bounded size as they fill.
#include "html/document_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSOR_WRITER_SSE2 1
#endif

#include "html/color_text.h"
#include "html/site_link.h"

namespace {

template <std::size_t N>
void put(ByteBuffer& out, const char (&literal)[N]) {
    out.append(literal, N - 1);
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
constexpr bool is_plain(Char16 u) { return u >= 32 && u < 128 && u != u'&' && u != u'<' && u != u'>'; }

constexpr bool is_high_surrogate(Char16 u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_low_surrogate(Char16 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The output: one block of bounded size, handed to the sink whenever the next
// step might not fit, and at the end.
class BlockOut {
public:
    /// The most one step asks room for: one unit's escape, a tag, a stretch
    /// of plain units with the slack the vector copy needs.
    static constexpr std::size_t max_step = 1024;

    explicit BlockOut(ByteSink& sink)
        : sink_(sink), block_(new char[block_size]), p_(block_.get()), end_(block_.get() + block_size) {}

    /// At least `k` (at most max_step) bytes of room at the returned place;
    /// commit() says how far they were written.
    char* room(std::size_t k) {
        if (std::size_t(end_ - p_) < k) flush();
        return p_;
    }
    std::size_t room_left() const { return std::size_t(end_ - p_); }
    void commit(char* to) { p_ = to; }

    void append(const char* s, std::size_t k) {
        while (k > 0) {
            if (p_ == end_) flush();
            const std::size_t c = std::min(k, std::size_t(end_ - p_));
            std::memcpy(p_, s, c);
            p_ += c;
            s += c;
            k -= c;
        }
    }
    void append(const std::string& s) { append(s.data(), s.size()); }
    void fill(char c, std::uint64_t k) {
        while (k > 0) {
            if (p_ == end_) flush();
            const std::size_t n = std::size_t(std::min<std::uint64_t>(k, std::uint64_t(end_ - p_)));
            std::memset(p_, c, n);
            p_ += n;
            k -= n;
        }
    }

    void flush() {
        if (p_ == block_.get()) return;
        sink_.write(block_.get(), std::size_t(p_ - block_.get()));
        p_ = block_.get();
    }

private:
    static constexpr std::size_t block_size = std::size_t{1} << 17;
    static_assert(block_size > 2 * max_step);

    ByteSink& sink_;
    std::unique_ptr<char[]> block_;
    char* p_;
    char* end_;
};

char* put_decimal(std::uint32_t v, char* d) {
    char digits[10];
    char* p = digits + sizeof digits;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    const std::size_t k = std::size_t(digits + sizeof digits - p);
    std::memcpy(d, p, k);
    return d + k;
}

template <std::size_t N>
char* put(char* d, const char (&literal)[N]) {
    std::memcpy(d, literal, N - 1);
    return d + N - 1;
}

// Copies the plain units at the start of p[0, count) to d as bytes and returns
// how many there were. Units up to p[readable - 1] may be read (readable is
// at least count), so that a short run still goes eight units at a time; up
// to 8 bytes past the last unit counted may be written. Made once per
// document, so that the vector constants are set up once.
class PlainCopy {
public:
    std::size_t operator()(const Char16* p, std::size_t count, std::size_t readable, char* d) const {
        std::size_t i = 0;
#ifdef TESSOR_WRITER_SSE2
        for (; i < count && i + 8 <= readable; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, above_ascii_), zero_);
            const __m128i control = _mm_cmpeq_epi16(_mm_and_si128(v, above_control_), zero_);
            const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp_), _mm_cmpeq_epi16(v, lt_)),
                                                _mm_cmpeq_epi16(v, gt_));
            const __m128i plain = _mm_andnot_si128(_mm_or_si128(control, markup), ascii);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
            const unsigned mask = unsigned(_mm_movemask_epi8(plain));
            if (mask != 0xFFFFu) return std::min(count, i + std::size_t(std::countr_zero(~mask)) / 2);
        }
        if (i >= count) return count;
#else
        (void)readable;
#endif
        for (; i < count && is_plain(p[i]); ++i) d[i] = char(p[i]);
        return i;
    }

private:
#ifdef TESSOR_WRITER_SSE2
    const __m128i above_ascii_ = _mm_set1_epi16(std::int16_t(0xFF80));
    const __m128i above_control_ = _mm_set1_epi16(std::int16_t(0xFFE0));
    const __m128i zero_ = _mm_setzero_si128();
    const __m128i amp_ = _mm_set1_epi16('&');
    const __m128i lt_ = _mm_set1_epi16('<');
    const __m128i gt_ = _mm_set1_epi16('>');
#endif
};

// Writes the units of the text and keeps the column for tab expansion. One
// serves the whole document, so the column runs on across runs.
struct CharWriter {
    // 64 bits: a long line of wide tabs would overflow 32.
    std::int64_t column;
    BlockOut* out;
    std::int32_t tab_size;
    /// The end of the whole text: reading ahead of a run stops here.
    const Char16* text_end;
    PlainCopy copy_plain;
    /// The head of the box a control character is written in.
    std::string control_box;
};

void write_char(CharWriter& w, std::uint16_t u) {
    BlockOut& out = *w.out;
    if (u >= 128) {
        // A surrogate that reaches here has no partner in its run; its own
        // number is no valid character reference, so it stands as U+FFFD.
        const bool lone_surrogate = u >= 0xD800 && u <= 0xDFFF;
        char* d = put(out.room(16), "&#");
        d = put_decimal(lone_surrogate ? 0xFFFDu : u, d);
        *d++ = ';';
        out.commit(d);
        ++w.column;
        return;
    }
    switch (u) {
        case u'\t': {
            // Up to the next tab stop. A tab size below 1 has no stops; the tab
            // then stands as one space rather than dividing by zero.
            std::int64_t spaces = 1;
            if (w.tab_size > 0) spaces = w.tab_size - w.column % w.tab_size;
            out.fill(' ', std::uint64_t(spaces));
            w.column += spaces;
            return;
        }
        case u'\n': {
            char* d = out.room(2);
            d[0] = '\r';
            d[1] = '\n';
            out.commit(d + 2);
            w.column = 0;
            return;
        }
        case u'&':
            out.commit(put(out.room(8), "&amp;"));
            break;
        case u'<':
            out.commit(put(out.room(8), "&lt;"));
            break;
        case u'>':
            out.commit(put(out.room(8), "&gt;"));
            break;
        default: {
            // Anything else here is a control character: printable ASCII went
            // the plain way.
            char* d = out.room(w.control_box.size() + 16);
            std::memcpy(d, w.control_box.data(), w.control_box.size());
            d += w.control_box.size();
            d = put_decimal(u, d);
            d = put(d, "]</font>");
            out.commit(d);
            break;
        }
    }
    ++w.column;
}

// Writes the units [p, end) of one run: stretches of plain ASCII several units
// at a time, a surrogate pair inside the run as one reference of its code
// point (one column), everything else through write_char.
inline void write_units(CharWriter& w, const Char16* p, const Char16* end) {
    BlockOut& out = *w.out;
    while (p != end) {
        char* d = out.room(BlockOut::max_step);
        // Eight bytes of slack for the vector copy's last store.
        const std::size_t limit = std::min(std::size_t(end - p), out.room_left() - 8);
        const std::size_t k = w.copy_plain(p, limit, std::size_t(w.text_end - p), d);
        out.commit(d + k);
        w.column += std::int64_t(k);
        p += k;
        // At the end of the run, or of the room in this block.
        if (k == limit) continue;
        const Char16 u = *p;
        if (is_high_surrogate(u) && end - p >= 2 && is_low_surrogate(p[1])) {
            const std::uint32_t code_point = 0x10000u + ((std::uint32_t(u) - 0xD800u) << 10) +
                                             (std::uint32_t(p[1]) - 0xDC00u);
            d = put(out.room(16), "&#");
            d = put_decimal(code_point, d);
            *d++ = ';';
            out.commit(d);
            ++w.column;
            p += 2;
            continue;
        }
        write_char(w, u);
        ++p;
    }
}

bool is_whitespace_only(const Char16* p, const Char16* end) {
    for (; p != end; ++p)
        if (!is_run_whitespace(*p)) return false;
    return true;
}

// How many counted runs carry each color. A counting run is counted under the
// palette entry of its first style, one increment per run; the entries are
// added up per color when the most frequent is asked for.
class ColorCounts {
public:
    explicit ColorCounts(std::size_t palette_size) : by_entry_(palette_size, 0) {}

    void add(std::size_t entry) { ++by_entry_[entry]; }

    /// The color counted most often, the smallest color_value among ties;
    /// false when nothing was counted.
    bool most_frequent(const StylePalette& palette, RgbColor& best_color) const {
        std::vector<std::pair<std::uint32_t, std::int64_t>> by_color;
        for (std::size_t i = 0; i < by_entry_.size(); ++i)
            if (by_entry_[i] != 0) by_color.emplace_back(color_value(palette.styles[i].color), by_entry_[i]);
        if (by_color.empty()) return false;
        std::sort(by_color.begin(), by_color.end());
        std::uint32_t best = 0;
        std::int64_t best_count = 0;
        for (std::size_t i = 0; i < by_color.size();) {
            const std::uint32_t v = by_color[i].first;
            std::int64_t count = 0;
            for (; i < by_color.size() && by_color[i].first == v; ++i) count += by_color[i].second;
            // Ascending values: a later color wins only with more runs.
            if (count > best_count) {
                best = v;
                best_count = count;
            }
        }
        best_color = RgbColor{std::uint8_t(best), std::uint8_t(best >> 8), std::uint8_t(best >> 16)};
        return true;
    }

private:
    std::vector<std::int64_t> by_entry_;
};

// The runs of the writing pass, cut once. Each is its end index in the text,
// shifted left by one, with the low bit set when the run holds anything but
// whitespace (and so gets tags). It starts where the previous one ended.
// Positions are 32-bit throughout the pipeline, so a run end fits in 31 bits.
// There are at most as many runs as units; room for that many costs nothing
// until it is written.
struct RunList {
    std::unique_ptr<std::uint32_t[]> ends;
    std::size_t count = 0;
};

// The end of the stretch of units from `b` on whose index equals that of `b`.
// Indices of one or two bytes are compared eight bytes at a time.
template <class Index>
inline std::size_t same_index_end(const Index* s, std::size_t b, std::size_t n) {
    const Index v = s[b];
    std::size_t k = b + 1;
    if constexpr (sizeof(Index) <= 2 && std::endian::native == std::endian::little) {
        constexpr std::size_t per_word = 8 / sizeof(Index);
        constexpr std::uint64_t ones = sizeof(Index) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
        const std::uint64_t pattern = std::uint64_t(v) * ones;
        for (; k + per_word <= n; k += per_word) {
            std::uint64_t word;
            std::memcpy(&word, s + k, 8);
            word ^= pattern;
            if (word != 0) return k + std::size_t(std::countr_zero(word)) / (8 * sizeof(Index));
        }
    }
    while (k < n && s[k] == v) ++k;
    return k;
}

// The counting relation as a number per palette entry: 0 for a style without
// a color, else the color with a bit above it. Equal numbers, related styles.
std::vector<std::uint32_t> counted_keys(const StylePalette& palette) {
    std::vector<std::uint32_t> keys;
    keys.reserve(palette.styles.size());
    for (const TokenStyle& s : palette.styles)
        keys.push_back(s.has_color ? (color_value(s.color) | 0x1000000u) : 0u);
    return keys;
}

// Cuts the text into writing runs and counts colors over the counting runs.
// Every writing run lies inside one counting run (styles_equal implies the
// counting relation, and both relations are equivalences), so a counting run
// is a stretch of consecutive writing runs whose first styles relate, and it
// counts when any of them is tagged. One scan over the styles serves both
// passes; the writing pass then walks this list instead of the styles.
// With `lines_apart` every line end is a run of its own, so that no tagged
// run reaches over one, whatever style the text around it has.
template <class Index>
void cut_runs(const StylePalette& palette, const Index* s, const Char16* units, std::size_t n, bool lines_apart,
              RunList& runs, ColorCounts& counts) {
    const std::vector<std::uint32_t> keys = counted_keys(palette);
    const std::vector<std::uint32_t>& classes = palette.classes;
    runs.ends.reset(new std::uint32_t[n]);
    std::uint32_t* ends = runs.ends.get();
    std::size_t count = 0;

    std::size_t counted = s[0];  // the entry that opened the current counting run
    bool counted_has_text = false;
    for (std::size_t b = 0; b < n;) {
        const Index first = s[b];
        std::size_t e = same_index_end(s, b, n);
        // Distinct entries that styles_equal takes as equal continue the run.
        if (!classes.empty())
            while (e < n && classes[s[e]] == classes[first]) e = same_index_end(s, e, n);
        if (lines_apart) {
            const Char16* lf = std::find(units + b, units + e, u'\n');
            if (lf != units + e) e = lf == units + b ? b + 1 : std::size_t(lf - units);
        }
        const bool tagged = !is_whitespace_only(units + b, units + e);
        ends[count++] = std::uint32_t(e) << 1 | std::uint32_t(tagged);

        if (keys[first] != keys[counted]) {
            // Runs are counted, not characters.
            if (keys[counted] != 0 && counted_has_text) counts.add(counted);
            counted = first;
            counted_has_text = false;
        }
        counted_has_text |= tagged;
        b = e;
    }
    if (keys[counted] != 0 && counted_has_text) counts.add(counted);
    runs.count = count;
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

// The opening and closing tags of every palette entry, written once the
// enclosing color is chosen: a run then costs two short copies.
class RunTags {
public:
    /// Copies read and write in steps of this many bytes, past a tag's end.
    static constexpr std::size_t step = 16;

    RunTags(const HtmlWriter& writer, const StylePalette& palette) {
        ByteBuffer tag;
        for (const TokenStyle& style : palette.styles) {
            Tags t;
            tag.clear();
            open_run(writer, style, tag);
            t.open_at = std::uint32_t(text_.size());
            t.open_size = std::uint16_t(tag.size());
            text_ += tag;
            tag.clear();
            close_run(writer, style, tag);
            t.close_at = std::uint32_t(text_.size());
            t.close_size = std::uint16_t(tag.size());
            text_ += tag;
            tags_.push_back(t);
        }
        text_.append(step, '\0');
    }

    /// True when the entry's runs are written without any tag.
    bool empty(std::size_t entry) const { return tags_[entry].open_size == 0 && tags_[entry].close_size == 0; }

    void put_open(BlockOut& out, std::size_t entry) const {
        const Tags& t = tags_[entry];
        put(out, t.open_at, t.open_size);
    }
    void put_close(BlockOut& out, std::size_t entry) const {
        const Tags& t = tags_[entry];
        put(out, t.close_at, t.close_size);
    }

private:
    struct Tags {
        std::uint32_t open_at, close_at;
        std::uint16_t open_size, close_size;
    };

    void put(BlockOut& out, std::uint32_t at, std::size_t size) const {
        char* d = out.room(size + step);
        const char* s = text_.data() + at;
        for (std::size_t i = 0; i < size; i += step) std::memcpy(d + i, s + i, step);
        out.commit(d + size);
    }

    std::string text_;
    std::vector<Tags> tags_;
};

template <class Index>
void write_runs(HtmlWriter& writer, const StylePalette& palette, const Index* styles, const Char16* units,
                const RunList& runs, const ColorCounts& counts, CharWriter& chars) {
    BlockOut& out = *chars.out;
    const bool enclosing = counts.most_frequent(palette, writer.enclosing_color);
    if (enclosing) {
        const bool quote = writer.options.html_quote_attribute;
        ByteBuffer head;
        put(head, "<font color=");
        put_quote_if(quote, head);
        write_color(writer.enclosing_color, head);
        put_quote_if(quote, head);
        head.push_back('>');
        out.append(head);
    }

    const RunTags tags(writer, palette);
    // A run is written bare when it is whitespace only, whatever its style,
    // or when its style needs no tag (the enclosing color, no background,
    // neither bold nor italic). Bare runs in a row go out as one stretch.
    auto bare = [&](std::uint32_t run, std::size_t begin) { return !(run & 1) || tags.empty(styles[begin]); };
    std::size_t b = 0;
    for (std::size_t r = 0; r < runs.count;) {
        std::uint32_t run = runs.ends[r++];
        std::size_t e = run >> 1;
        if (bare(run, b)) {
            while (r < runs.count && bare(runs.ends[r], e)) e = runs.ends[r++] >> 1;
            write_units(chars, units + b, units + e);
        } else {
            const Index style = styles[b];
            tags.put_open(out, style);
            write_units(chars, units + b, units + e);
            tags.put_close(out, style);
        }
        b = e;
    }

    if (enclosing) out.append("</font>", 7);
}

}  // namespace

template <class Index>
void write_document(HtmlWriter& writer, const StylePalette& palette, Index* styles, const Char16* text,
                    std::size_t n, ByteSink& sink) {
    const ColorScheme& scheme = *writer.scheme;

    // Under the switch a line end never sits inside a tagged run: it becomes a
    // whitespace-only run of its own, and every span closes before it.
    if (writer.options.html_no_spans_eol) {
        const Index blank = Index(palette.blank);
        for (std::size_t k = 0; k < n; ++k)
            if (text[k] == u'\n') styles[k] = blank;
    }

    BlockOut out(sink);
    ByteBuffer piece;
    put(piece, "<table width = \"100%\" bgcolor=\"");
    write_color(scheme.page_background, piece);
    put(piece, "\"><tr><td><div style=\"white-space:pre;font-family:monospace\">");
    out.append(piece);

    if (n != 0) {
        CharWriter chars{0, &out, scheme.tab_size, text + n, {}, {}};
        put(chars.control_box, "<font style=\"background-color:");
        write_color(RgbColor{255, 0, 0}, chars.control_box);
        put(chars.control_box, "\">[");

        RunList runs;
        ColorCounts counts(palette.styles.size());
        cut_runs(palette, styles, text, n, writer.options.html_no_spans_eol, runs, counts);
        write_runs(writer, palette, styles, text, runs, counts, chars);
    }

    piece.clear();
    put(piece, "</div></td></tr>");
    if (!writer.options.no_site_link) {
        // The page background with the top bit of each byte flipped.
        const RgbColor bg = scheme.page_background;
        const RgbColor link{std::uint8_t(bg.r ^ 0x80), std::uint8_t(bg.g ^ 0x80), std::uint8_t(bg.b ^ 0x80)};
        put(piece, "<tr><td align=\"right\"><b><i><a href=\"");
        put(piece, site_link_url);
        put(piece, "\"><font color=\"");
        write_color(link, piece);
        put(piece, "\">_Tessor C++ Davavaraz</font></a></i></b></td></tr>");
    }
    put(piece, "</table>");
    out.append(piece);
    out.flush();
}

template void write_document(HtmlWriter&, const StylePalette&, std::uint8_t*, const Char16*, std::size_t,
                             ByteSink&);
template void write_document(HtmlWriter&, const StylePalette&, std::uint16_t*, const Char16*, std::size_t,
                             ByteSink&);
template void write_document(HtmlWriter&, const StylePalette&, std::uint32_t*, const Char16*, std::size_t,
                             ByteSink&);

namespace {

// A style as one number, every byte of it: equal numbers, equal records.
std::uint64_t style_bits(const TokenStyle& s) {
    return std::uint64_t(s.has_color) | std::uint64_t(color_value(s.color)) << 1 |
           std::uint64_t(s.has_background) << 25 | std::uint64_t(color_value(s.background)) << 26 |
           std::uint64_t(s.italic) << 50 | std::uint64_t(s.bold) << 51;
}

// The same with the bytes of a color whose flag is clear left out: equal
// numbers exactly where styles_equal holds.
std::uint64_t written_bits(TokenStyle s) {
    if (!s.has_color) s.color = RgbColor{};
    if (!s.has_background) s.background = RgbColor{};
    return style_bits(s);
}

}  // namespace

void write_document(HtmlWriter& writer, std::vector<TokenStyle>& styles, const Text16& text,
                    ByteBuffer& out) {
    const std::size_t n = text.size();
    // One style per unit is the contract; a shorter array would be read past
    // its end, so missing entries are taken as unpainted.
    if (styles.size() != n) styles.resize(n, blank_style);
    if (writer.options.html_no_spans_eol) {
        for (std::size_t k = 0; k < n; ++k)
            if (text[k] == u'\n') styles[k] = blank_style;
    }

    // Any records may come in here, not only painted ones: the palette keeps
    // every distinct record, and the classes say which of them styles_equal
    // takes as equal.
    StylePalette palette;
    std::unordered_map<std::uint64_t, std::uint32_t> index_of;
    std::unordered_map<std::uint64_t, std::uint32_t> class_of;
    auto intern = [&](const TokenStyle& s) {
        const auto [it, added] = index_of.emplace(style_bits(s), std::uint32_t(palette.styles.size()));
        if (added) {
            palette.styles.push_back(s);
            const auto cls = class_of.emplace(written_bits(s), std::uint32_t(class_of.size())).first;
            palette.classes.push_back(cls->second);
        }
        return it->second;
    };
    palette.blank = intern(blank_style);
    std::vector<std::uint32_t> indices(n);
    for (std::size_t k = 0; k < n; ++k) indices[k] = intern(styles[k]);

    out.clear();
    BufferSink sink(out);
    write_document(writer, palette, indices.data(), text.data(), n, sink);
}
