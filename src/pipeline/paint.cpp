// Style painting: one style per unit of display_text, laid together from the
// scheme's styles of every span that covers the unit.
#include "pipeline/paint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// A painted style as one number. Painting starts from blank_style and only
// copies a color together with its flag, so a painted style without a color
// always holds the bytes of blank_style: equal numbers, equal styles, and
// styles_equal holds exactly between equal records.
std::uint64_t style_bits(const TokenStyle& s) {
    return std::uint64_t(s.has_color) | std::uint64_t(color_value(s.color)) << 1 |
           std::uint64_t(s.has_background) << 25 | std::uint64_t(color_value(s.background)) << 26 |
           std::uint64_t(s.italic) << 50 | std::uint64_t(s.bold) << 51;
}

// Fills [from, to) with one index, and maybe some units after `to` (up to
// 16 bytes' worth): those are unpainted yet, or the slack after the text, and
// are written again later. Most stretches are a token or the blanks between
// two, a store or two of 16 bytes.
template <class Index>
void fill(Index* p, std::size_t from, std::size_t to, std::uint16_t index) {
    constexpr std::size_t per_store = 16 / sizeof(Index);
    if (to - from > 8 * per_store) {
        std::fill(p + from, p + to, Index(index));
        return;
    }
    // Eight bytes of the index over and over, stored twice per step.
    constexpr std::uint64_t ones = sizeof(Index) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
    const std::uint64_t pattern = std::uint64_t(index) * ones;
    for (std::size_t k = from; k < to; k += per_store) {
        std::memcpy(p + k, &pattern, 8);
        std::memcpy(p + k + per_store / 2, &pattern, 8);
    }
}

}  // namespace

PaintTable make_paint_table(const ColorScheme& scheme) {
    PaintTable table;
    std::vector<TokenStyle>& styles = table.palette.styles;
    std::unordered_map<std::uint64_t, std::uint16_t> index_of;
    styles.push_back(blank_style);
    index_of.emplace(style_bits(blank_style), 0);
    table.palette.blank = 0;
    // Breadth first: every style found is laid under every type's style,
    // which may find more.
    std::vector<std::uint16_t> by_style;
    for (std::size_t from = 0; from < styles.size(); ++from) {
        for (int type = 0; type < token_type_count; ++type) {
            TokenStyle style = styles[from];
            overlay_style(style, scheme.styles[type]);
            const auto [it, added] = index_of.emplace(style_bits(style), std::uint16_t(styles.size()));
            if (added) styles.push_back(style);
            by_style.push_back(it->second);
        }
    }
    const std::size_t count = styles.size();
    table.next.resize(count * token_type_count);
    for (std::size_t from = 0; from < count; ++from)
        for (std::size_t type = 0; type < std::size_t(token_type_count); ++type)
            table.next[type * count + from] = by_style[from * token_type_count + type];
    return table;
}

// Token spans first, overlay spans after them, each array in recorded order:
// the later span's colors win, italic and bold accumulate.
//
// Main spans follow one another through the text, so a span nearly always
// starts at or after the end of everything painted so far: its units are
// still blank, and it fills them with one index, the gap before it with blank.
// Only where spans overlap are units looked up one by one.
template <class Index>
void paint_char_styles(const SpanList& tokens, const SpanList& overlays,
                       const PaintTable& table, std::size_t length, Index* char_styles) {
    const std::ptrdiff_t n = std::ptrdiff_t(length);
    std::ptrdiff_t painted = 0;  // units before this one have their index
    tokens.for_each([&](const TokenSpan& span) {
        if (std::uint32_t(span.type) >= std::uint32_t(token_type_count)) return;
        // Spans lie inside the text by construction; the clamp only keeps a
        // faulty span from writing outside it.
        const std::ptrdiff_t b = std::max<std::ptrdiff_t>(span.begin, 0);
        const std::ptrdiff_t e = std::min<std::ptrdiff_t>(span.end, n);
        if (b >= e) return;
        const std::uint16_t* row = table.row(span.type);
        const std::uint16_t over_blank = row[0];
        if (b >= painted) {
            fill(char_styles, std::size_t(painted), std::size_t(b), 0);
            fill(char_styles, std::size_t(b), std::size_t(e), over_blank);
            painted = e;
            return;
        }
        const std::ptrdiff_t overlap_end = std::min(e, painted);
        for (std::ptrdiff_t k = b; k < overlap_end; ++k) char_styles[k] = Index(row[char_styles[k]]);
        if (e > painted) {
            fill(char_styles, std::size_t(painted), std::size_t(e), over_blank);
            painted = e;
        }
    });
    fill(char_styles, std::size_t(painted), length, 0);

    overlays.for_each([&](const TokenSpan& span) {
        // The first overlay type has a slot in the scheme but is never painted.
        if (span.type <= first_overlay_type || span.type >= token_type_count) return;
        const std::ptrdiff_t b = std::max<std::ptrdiff_t>(span.begin, 0);
        const std::ptrdiff_t e = std::min<std::ptrdiff_t>(span.end, n);
        const std::uint16_t* row = table.row(span.type);
        for (std::ptrdiff_t k = b; k < e; ++k) char_styles[k] = Index(row[char_styles[k]]);
    });
}

template void paint_char_styles(const SpanList&, const SpanList&, const PaintTable&,
                                std::size_t, std::uint8_t*);
template void paint_char_styles(const SpanList&, const SpanList&, const PaintTable&,
                                std::size_t, std::uint16_t*);

void paint_styles(const SpanList& tokens, const SpanList& overlays,
                  const ColorScheme& scheme, std::size_t length, std::vector<TokenStyle>& char_styles) {
    const PaintTable table = make_paint_table(scheme);
    std::vector<std::uint16_t> indices(length + paint_slack);
    paint_char_styles(tokens, overlays, table, length, indices.data());
    char_styles.clear();
    char_styles.reserve(length);
    for (std::size_t k = 0; k < length; ++k) char_styles.push_back(table.palette.styles[indices[k]]);
}
