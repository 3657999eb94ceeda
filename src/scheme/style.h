// Colors, the style of one character, and the scheme that holds one style per
// token type together with the page background and the tab width. The records
// are the public ones, so that a program embedding the engine reads and
// changes the same values the engine uses.
#pragma once

#include <cstdint>

#include "lexer/token.h"
#include "tessor/tessor.h"

using RgbColor = tessor::RgbColor;
using TokenStyle = tessor::TokenStyle;
using ColorScheme = tessor::ColorScheme;

/// The integer form of a color: blue in the high byte. Colors are equal, and
/// ordered, by this value.
constexpr std::uint32_t color_value(RgbColor c) {
    return std::uint32_t(c.r) + 256u * c.g + 65536u * c.b;
}

/// Nothing set. The white color bytes are observable: the HTML writer compares
/// `color` without looking at `has_color`.
inline constexpr TokenStyle blank_style{false, {255, 255, 255}, false, {0, 0, 0}, false, false};

/// Equal flags, and equal colors where both styles set them. The color bytes of
/// a style whose flag is clear take no part.
/// The HTML writer calls it at every run cut, so it is inline here.
inline bool styles_equal(const TokenStyle& a, const TokenStyle& b) {
    if (a.has_color != b.has_color || (a.has_color && !(a.color == b.color))) return false;
    if (a.has_background != b.has_background ||
        (a.has_background && !(a.background == b.background)))
        return false;
    return a.italic == b.italic && a.bold == b.bold;
}

/// Lays `over` on `under`: copies the colors `over` sets, switches on its italic
/// and bold. Never clears anything. This is the rule painting follows; the
/// painter itself (paint_span) applies it to a whole span with byte masks.
inline void overlay_style(TokenStyle& under, const TokenStyle& over) {
    if (over.has_color) {
        under.color = over.color;
        under.has_color = true;
    }
    if (over.has_background) {
        under.background = over.background;
        under.has_background = true;
    }
    if (over.italic) under.italic = true;
    if (over.bold) under.bold = true;
}

/// The built-in scheme: light gray page, tab size 4, one style per type.
void set_default_scheme(ColorScheme& scheme);
