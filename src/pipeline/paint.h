// Style painting: one style per unit of the shown text, laid together from the
// scheme's styles of every span that covers the unit. A unit's style is kept
// as a small index into the palette of every style painting can produce for
// the scheme.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "html/document_writer.h"
#include "lexer/token.h"
#include "scheme/style.h"

/// What painting can produce for one scheme: every style reachable from
/// blank_style by laying the scheme's styles over it, in any order, and for
/// each of them and each span type the style that results. Index 0 is
/// blank_style. A scheme gives at most a few hundred such styles (the last
/// color set, the last background set, italic, bold), most give a few dozen.
struct PaintTable {
    StylePalette palette;
    /// next[type * palette size + index]: the style at `index` with the style
    /// of `type` laid over it. One row per type, so that a span looks its
    /// units up in one row.
    std::vector<std::uint16_t> next;

    const std::uint16_t* row(std::int32_t type) const { return next.data() + std::size_t(type) * palette.styles.size(); }

    /// True when one byte per unit holds every index.
    bool narrow() const { return palette.styles.size() <= 256; }
};

PaintTable make_paint_table(const ColorScheme& scheme);

/// Room for this many indices past the end of the text lets painting fill
/// short stretches in whole 16-byte stores.
inline constexpr std::size_t paint_slack = 16;

/// Writes `length` indices at `char_styles`, which has room for
/// `length + paint_slack` (uninitialised memory is fine; the slack is left
/// with anything in it):
/// blank, then the style of every span of `tokens` and after them of those
/// `overlays` whose type is above 10, each array in its order, laid over the
/// units it covers. Parts of spans outside [0, length) are cut.
/// Instantiated for one- and two-byte indices; `Index` must hold every index
/// of the table.
template <class Index>
void paint_char_styles(const SpanList& tokens, const SpanList& overlays,
                       const PaintTable& table, std::size_t length, Index* char_styles);

extern template void paint_char_styles(const SpanList&, const SpanList&,
                                       const PaintTable&, std::size_t, std::uint8_t*);
extern template void paint_char_styles(const SpanList&, const SpanList&,
                                       const PaintTable&, std::size_t, std::uint16_t*);

/// The same as full style records: replaces `char_styles` with `length`
/// styles.
void paint_styles(const SpanList& tokens, const SpanList& overlays,
                  const ColorScheme& scheme, std::size_t length, std::vector<TokenStyle>& char_styles);
