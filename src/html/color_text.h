// Colors as HTML text: the name of one of 37 colors where the color is exactly
// that one, else "#" and six uppercase hexadecimal digits; and plain strings.
#pragma once

#include <array>

#include "html/byte_buffer.h"
#include "scheme/style.h"

struct NamedColor {
    const char* name;
    RgbColor rgb;
};

/// The colors written by name, and no others.
inline constexpr std::array<NamedColor, 37> named_colors{{
    {"black", {0, 0, 0}},          {"navy", {0, 0, 128}},        {"blue", {0, 0, 255}},
    {"teal", {0, 128, 128}},       {"green", {0, 128, 0}},       {"lime", {0, 255, 0}},
    {"aqua", {0, 255, 255}},       {"indigo", {75, 0, 130}},     {"purple", {128, 0, 128}},
    {"maroon", {128, 0, 0}},       {"olive", {128, 128, 0}},     {"gray", {128, 128, 128}},
    {"sienna", {160, 82, 45}},     {"brown", {165, 42, 42}},     {"silver", {192, 192, 192}},
    {"peru", {205, 133, 63}},      {"tan", {210, 180, 140}},     {"orchid", {218, 112, 214}},
    {"plum", {221, 160, 221}},     {"violet", {238, 130, 238}},  {"khaki", {240, 230, 140}},
    {"azure", {240, 255, 255}},    {"wheat", {245, 222, 179}},   {"beige", {245, 245, 220}},
    {"salmon", {250, 128, 114}},   {"linen", {250, 240, 230}},   {"red", {255, 0, 0}},
    {"tomato", {255, 99, 71}},     {"coral", {255, 127, 80}},    {"orange", {255, 165, 0}},
    {"pink", {255, 192, 203}},     {"gold", {255, 215, 0}},      {"bisque", {255, 228, 196}},
    {"snow", {255, 250, 250}},     {"white", {255, 255, 255}},   {"yellow", {255, 255, 0}},
    {"ivory", {255, 255, 240}},
}};

/// The name of `rgb` when all three bytes match a named color, else null.
const char* color_name(RgbColor rgb);

/// Appends the color's name, or "#RRGGBB" in uppercase. Never quotes.
void write_color(const RgbColor& rgb, ByteBuffer& out);

/// Appends the bytes of the NUL-terminated `s`, without the NUL.
void append_text(const char* s, ByteBuffer& out);
