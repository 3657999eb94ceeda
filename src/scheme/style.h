// Colors, the style of one character, and the scheme that holds one style per
// token type together with the page background and the tab width.
#pragma once

#include <cstdint>

#include "lexer/token.h"

struct RgbColor {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

/// The integer form of a color: blue in the high byte. Colors are equal, and
/// ordered, by this value.
constexpr std::uint32_t color_value(RgbColor c) {
    return std::uint32_t(c.r) + 256u * c.g + 65536u * c.b;
}

constexpr bool operator==(RgbColor a, RgbColor b) { return color_value(a) == color_value(b); }

struct TokenStyle {
    bool has_color;
    RgbColor color;
    bool has_background;
    RgbColor background;
    bool italic;
    bool bold;
};

/// Nothing set. The white color bytes are observable: the HTML writer compares
/// `color` without looking at `has_color`.
inline constexpr TokenStyle blank_style{false, {255, 255, 255}, false, {0, 0, 0}, false, false};

// The two operations below run once per character (painting) or per run cut
// (the HTML writer), so they live here where every caller can inline them.

/// Equal flags, and equal colors where both styles set them. The color bytes of
/// a style whose flag is clear take no part.
inline bool styles_equal(const TokenStyle& a, const TokenStyle& b) {
    if (a.has_color != b.has_color || (a.has_color && !(a.color == b.color))) return false;
    if (a.has_background != b.has_background ||
        (a.has_background && !(a.background == b.background)))
        return false;
    return a.italic == b.italic && a.bold == b.bold;
}

/// Lays `over` on `under`: copies the colors `over` sets, switches on its italic
/// and bold. Never clears anything.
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

struct ColorScheme {
    TokenStyle styles[token_type_count];
    RgbColor page_background;
    std::int32_t tab_size;

    /// Every style blank, black page, no tab size yet: the state before
    /// set_default_scheme.
    ColorScheme();
};

/// The built-in scheme: light gray page, tab size 4, one style per type.
void set_default_scheme(ColorScheme& scheme);
