// The code pages on systems without a system 8-bit code page. UTF-8 is decoded
// here by the Unicode "maximal subpart" practice. The ANSI code page stands in
// for what such a user's files actually hold: text that is valid UTF-8 is read
// as UTF-8 (as when the system code page is UTF-8), anything else as
// Windows-1252, so neither an accented letter saved by a UTF-8 editor nor a
// file from a Western Windows machine comes out as wrong characters.
#include "platform/code_page.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr Char16 replacement_char = 0xFFFD;

/// One step of UTF-8 decoding: a code point (when `valid`) and how many bytes
/// it took. An invalid step covers the maximal subpart: a possible lead byte
/// and the continuation bytes that still fit it, or a single byte that can
/// start nothing; it becomes one U+FFFD.
struct Utf8Step {
    char32_t code_point;
    std::size_t length;
    bool valid;
};

Utf8Step next_utf8(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return {lead, 1, true};

    std::size_t trail_count;
    char32_t code_point;
    // The range allowed for the first continuation byte; it excludes overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail_count = 1;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail_count = 2;
        code_point = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail_count = 3;
        code_point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {0, 1, false};  // 80..C1 and F5..FF never start a sequence
    }

    for (std::size_t i = 1; i <= trail_count; ++i) {
        if (end - p <= static_cast<std::ptrdiff_t>(i) || p[i] < low || p[i] > high)
            return {0, i, false};
        code_point = (code_point << 6) | (p[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code_point, trail_count + 1, true};
}

/// Writes one code point at `out` (two units above U+FFFF); returns the end.
Char16* put_code_point(Char16* out, char32_t code_point) {
    if (code_point < 0x10000) {
        *out++ = static_cast<Char16>(code_point);
        return out;
    }
    code_point -= 0x10000;
    *out++ = static_cast<Char16>(0xD800 + (code_point >> 10));
    *out++ = static_cast<Char16>(0xDC00 + (code_point & 0x3FF));
    return out;
}

/// Copies the run of ASCII bytes that starts at `p` to `out`, one unit per
/// byte, and moves both past it. Source text is nearly all ASCII, so the
/// copy goes sixteen bytes at a time where the machine allows.
void copy_ascii(const unsigned char*& p, const unsigned char* end, Char16*& out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
        p += 16;
        out += 16;
    }
#endif
    while (p != end && *p < 0x80) *out++ = *p++;
}

/// Decodes UTF-8 into `text`, an ill-formed sequence as U+FFFD. With
/// `strict`, stops at the first ill-formed sequence instead and returns false.
bool decode_utf8(const unsigned char* bytes, std::size_t count, Text16& text, bool strict) {
    // No byte gives more than one unit (a four-byte sequence gives two), so
    // `count` units are room enough; the text is cut to size at the end.
    text.resize(count);
    Char16* out = text.data();
    const unsigned char* p = bytes;
    const unsigned char* end = bytes + count;
    while (p != end) {
        copy_ascii(p, end, out);
        if (p == end) break;
        const Utf8Step step = next_utf8(p, end);
        if (step.valid) {
            out = put_code_point(out, step.code_point);
        } else {
            if (strict) return false;
            *out++ = replacement_char;
        }
        p += step.length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return true;
}

// Windows-1252 for bytes 80..9F; A0..FF equal their Latin-1 code points. The
// five bytes the code page leaves unassigned map to the C1 controls of the
// same value, as Windows maps them.
constexpr Char16 windows_1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

void decode_windows_1252(const unsigned char* bytes, std::size_t count, Text16& text) {
    text.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        text[i] = b >= 0x80 && b <= 0x9F ? windows_1252_high[b - 0x80] : Char16(b);
    }
}

}  // namespace

void convert_code_page(CodePage page, const unsigned char* bytes, std::size_t count,
                       Text16& text) {
    text.clear();
    // Text in the ANSI code page is taken as UTF-8 as long as it reads as
    // UTF-8; at the first byte that does not, it is read again as
    // Windows-1252.
    if (!decode_utf8(bytes, count, text, page != CodePage::utf8)) decode_windows_1252(bytes, count, text);
}
