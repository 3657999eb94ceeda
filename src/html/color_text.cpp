// Color names by exact lookup, hexadecimal colors, plain strings.
#include "html/color_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The named colors ordered by color_value, for a binary search.
struct ValueName {
    std::uint32_t value;
    const char* name;
};

// Pairs each named color's value with its name and sorts the pairs by value at compile time, so
// that color_name can binary-search them.
constexpr std::array<ValueName, named_colors.size()> build_by_value() {
    std::array<ValueName, named_colors.size()> t{};
    for (std::size_t i = 0; i < named_colors.size(); ++i)
        t[i] = {color_value(named_colors[i].rgb), named_colors[i].name};
    std::sort(t.begin(), t.end(), [](ValueName a, ValueName b) { return a.value < b.value; });
    return t;
}

constexpr auto by_value = build_by_value();

constexpr bool values_distinct() {
    for (std::size_t i = 1; i < by_value.size(); ++i)
        if (by_value[i - 1].value == by_value[i].value) return false;
    return true;
}
// Fails the build if two names share one value, so each value finds at most one name.
static_assert(values_distinct(), "two names for one color");

}  // namespace

const char* color_name(RgbColor rgb) {
    const std::uint32_t v = color_value(rgb);
    // lower_bound finds the first entry whose value is not below v; the name is returned only when
    // that entry matches v exactly, otherwise null.
    const auto it = std::lower_bound(by_value.begin(), by_value.end(), v,
                                     [](ValueName e, std::uint32_t key) { return e.value < key; });
    return it != by_value.end() && it->value == v ? it->name : nullptr;
}

void write_color(const RgbColor& rgb, ByteBuffer& out) {
    if (const char* name = color_name(rgb)) {
        append_text(name, out);
        return;
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    // Without a name, the color is written as '#' and two uppercase hex digits per channel, high
    // nibble first: r=255, g=128, b=0 gives #FF8000.
    const char hex[7] = {'#',
                         digits[rgb.r >> 4], digits[rgb.r & 15],
                         digits[rgb.g >> 4], digits[rgb.g & 15],
                         digits[rgb.b >> 4], digits[rgb.b & 15]};
    // hex holds no terminating 0, so its seven bytes are appended by size.
    out.append(hex, sizeof hex);
}

void append_text(const char* s, ByteBuffer& out) { out.append(s, std::strlen(s)); }
