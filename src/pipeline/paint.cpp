// Style painting: one style per unit of display_text, laid together from the
// scheme's styles of every span that covers the unit.
#include "pipeline/davavaraz.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Lays `style` over [begin, end) of `styles`. Spans lie inside the text by
// construction; the clamp only keeps a faulty span from writing outside it.
void paint_span(std::vector<TokenStyle>& styles, std::int32_t begin, std::int32_t end,
                const TokenStyle& style) {
    const std::ptrdiff_t n = std::ptrdiff_t(styles.size());
    const std::ptrdiff_t b = std::max<std::ptrdiff_t>(begin, 0);
    const std::ptrdiff_t e = std::min<std::ptrdiff_t>(end, n);
    TokenStyle* s = styles.data();
    for (std::ptrdiff_t k = b; k < e; ++k) overlay_style(s[k], style);
}

}  // namespace

// Token spans first, overlay spans after them, each array in recorded order:
// the later span's colors win, italic and bold accumulate.
void Davavaraz::paint_styles() {
    const std::size_t n = display_text.size();
    // Every unit starts blank, white color bytes included: the writer compares
    // those bytes even where no color is set.
    char_styles.assign(n, blank_style);
    if (n == 0) return;

    const TokenStyle* styles = scheme->styles;
    for (const TokenSpan& span : tokens) {
        if (std::uint32_t(span.type) < token_type_count)
            paint_span(char_styles, span.begin, span.end, styles[span.type]);
    }
    for (const TokenSpan& span : overlays) {
        // Type 10 has a slot in the scheme but is never painted.
        if (span.type > 10 && span.type < token_type_count)
            paint_span(char_styles, span.begin, span.end, styles[span.type]);
    }
}
