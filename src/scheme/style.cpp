// The built-in default scheme.
#include "scheme/style.h"

namespace {

// Starts from blank_style, so the background stays unset and keeps blank_style's bytes.
TokenStyle text_style(RgbColor color, bool italic = false, bool bold = false) {
    TokenStyle s = blank_style;
    s.has_color = true;
    s.color = color;
    s.italic = italic;
    s.bold = bold;
    return s;
}

// Only the background is set; the text color, italic and bold stay unset, as in blank_style.
TokenStyle tint_style(RgbColor background) {
    TokenStyle s = blank_style;
    s.has_background = true;
    s.background = background;
    return s;
}

}  // namespace

// Fills the tab size, the page background and a style for each type listed below; any other field
// of `scheme` keeps what it had.
void set_default_scheme(ColorScheme& scheme) {
    constexpr RgbColor literal_green{0x00, 0x64, 0x00};
    constexpr RgbColor number_green{0x40, 0xB4, 0x40};
    constexpr RgbColor tint{0xDC, 0xBE, 0xDC};

    // The F2F2F2 that an empty text's HTML frame shows as its bgcolor.
    scheme.page_background = {242, 242, 242};
    scheme.tab_size = 4;

    TokenStyle* s = scheme.styles;
    s[punct] = text_style({0xC8, 0x00, 0x3C});
    s[keyword] = text_style({0x00, 0x00, 0xFF});
    s[id] = text_style({0x00, 0x00, 0x00});
    s[directive] = text_style({0x00, 0x00, 0xC8});
    s[number] = text_style(number_green);
    s[char_lit] = text_style(literal_green);
    s[string_lit] = text_style(literal_green);
    s[other] = text_style({0x00, 0x00, 0x00}, false, true);
    s[header_name] = text_style(literal_green);
    // Neither newline nor first_overlay_type is among the names a scheme file may define, so both
    // always keep this blank style.
    s[newline] = blank_style;
    s[first_overlay_type] = blank_style;
    s[comment] = text_style({0x80, 0x80, 0x80}, true);
    s[trigraph] = tint_style(tint);
    s[esq_seq] = text_style({0x00, 0xC8, 0xC8}, false, true);
    s[bslash_ln] = tint_style(tint);
    s[ucn] = tint_style(tint);
    s[num_suffix] = text_style(number_green, false, true);
    s[num_prefix] = text_style(number_green, false, true);
    s[num_exponent] = text_style(number_green, false, true);
}
