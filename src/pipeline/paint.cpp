// Style painting: one style per unit of display_text, laid together from the
// scheme's styles of every span that covers the unit.
#include "pipeline/paint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

static_assert(sizeof(TokenStyle) == 10 && offsetof(TokenStyle, has_background) == 4 &&
                  offsetof(TokenStyle, italic) == 8 && offsetof(TokenStyle, bold) == 9,
              "paint_span treats a style as eight bytes of colors and two flag bytes");

// Lays `style` over [begin, end) of `styles`, as overlay_style does, but
// without a branch per unit: the color group and the background group (flag
// and bytes, four bytes each) are taken from `style` where it sets them, and
// the italic and bold bytes are or-ed in. Spans lie inside the text by
// construction; the clamp only keeps a faulty span from writing outside it.
void paint_span(std::vector<TokenStyle>& styles, std::int32_t begin, std::int32_t end,
                const TokenStyle& style) {
    const std::ptrdiff_t n = std::ptrdiff_t(styles.size());
    const std::ptrdiff_t b = std::max<std::ptrdiff_t>(begin, 0);
    const std::ptrdiff_t e = std::min<std::ptrdiff_t>(end, n);
    if (b >= e) return;

    const unsigned char c = style.has_color ? 0xFF : 0x00;
    const unsigned char g = style.has_background ? 0xFF : 0x00;
    const unsigned char mask_bytes[8] = {c, c, c, c, g, g, g, g};
    std::uint64_t mask, colors;
    std::uint16_t flags;
    std::memcpy(&mask, mask_bytes, 8);
    std::memcpy(&colors, &style, 8);
    std::memcpy(&flags, reinterpret_cast<const unsigned char*>(&style) + 8, 2);
    colors &= mask;

    unsigned char* p = reinterpret_cast<unsigned char*>(styles.data() + b);
    for (std::ptrdiff_t k = b; k < e; ++k, p += sizeof(TokenStyle)) {
        std::uint64_t under;
        std::uint16_t under_flags;
        std::memcpy(&under, p, 8);
        std::memcpy(&under_flags, p + 8, 2);
        under = (under & ~mask) | colors;
        under_flags = std::uint16_t(under_flags | flags);
        std::memcpy(p, &under, 8);
        std::memcpy(p + 8, &under_flags, 2);
    }
}

}  // namespace

// Token spans first, overlay spans after them, each array in recorded order:
// the later span's colors win, italic and bold accumulate.
void paint_styles(const std::vector<TokenSpan>& tokens, const std::vector<TokenSpan>& overlays,
                  const ColorScheme& scheme, std::size_t length, std::vector<TokenStyle>& char_styles) {
    // Every unit starts blank, white color bytes included: the writer compares
    // those bytes even where no color is set.
    char_styles.assign(length, blank_style);
    if (length == 0) return;

    const TokenStyle* styles = scheme.styles;
    for (const TokenSpan& span : tokens) {
        if (std::uint32_t(span.type) < token_type_count)
            paint_span(char_styles, span.begin, span.end, styles[span.type]);
    }
    for (const TokenSpan& span : overlays) {
        // The first overlay type has a slot in the scheme but is never painted.
        if (span.type > first_overlay_type && span.type < token_type_count)
            paint_span(char_styles, span.begin, span.end, styles[span.type]);
    }
}
