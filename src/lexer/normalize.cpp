// The three rewriting passes that run before lexing. The first turns every line
// ending into LF and drops U+FEFF; its result becomes display_text, the text the
// HTML shows. The other two produce the text the grammar sees (trigraphs
// replaced, line splices removed) together with text_map, which ties each lexed
// unit back to the display units it stands for.
//
// Each pass is one left-to-right scan writing into the spare pair, which is then
// exchanged with the current pair: the working text is never copied back.
#include "lexer/normalize.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSOR_NORMALIZE_SSE2 1
#endif

#include "lexer/token_model.h"

namespace {

constexpr Char16 lf = u'\n';
constexpr Char16 cr = u'\r';
constexpr Char16 byte_order_mark = 0xFEFF;

// Third character of a trigraph and the character it stands for, at the same index.
constexpr char16_t trigraph_keys[] = u"=(/)'<!>-";
constexpr char16_t trigraph_values[] = u"#[\\]^{|}~";

// The first `c` in [p, end), or end. Eight units at a time where the machine
// allows: '?' and '\\' are rare in code, so most of the text is only looked at.
const Char16* find_unit(const Char16* p, const Char16* end, Char16 c) {
#ifdef TESSOR_NORMALIZE_SSE2
    const __m128i cs = _mm_set1_epi16(std::int16_t(c));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, cs));
        if (mask != 0) return p + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (p != end && *p != c) ++p;
    return p;
}

// Whether a backslash stands right before an LF anywhere in [p, end).
bool has_splice(const Char16* p, const Char16* end) {
    for (p = find_unit(p, end, u'\\'); p != end; p = find_unit(p + 1, end, u'\\'))
        if (end - p >= 2 && p[1] == lf) return true;
    return false;
}

// The index of the first '?' that starts a trigraph, or the length of the text.
std::int32_t first_trigraph(const Text16& text) {
    const Char16* const base = text.data();
    const Char16* const end = base + text.size();
    for (const Char16* p = find_unit(base, end, u'?'); p != end; p = find_unit(p + 1, end, u'?')) {
        if (end - p >= 3 && p[1] == u'?' &&
            std::char_traits<char16_t>::find(trigraph_keys, 9, p[2]) != nullptr)
            return static_cast<std::int32_t>(p - base);
    }
    return static_cast<std::int32_t>(text.size());
}

// The index of the first CR or U+FEFF in [p, end), or end: the only units
// that make line-end normalisation change anything (an LF changes only
// together with a CR). Eight units at a time where the machine allows.
const Char16* find_cr_or_bom(const Char16* p, const Char16* end) {
#ifdef TESSOR_NORMALIZE_SSE2
    const __m128i crs = _mm_set1_epi16(std::int16_t(cr));
    const __m128i boms = _mm_set1_epi16(std::int16_t(byte_order_mark));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, crs), _mm_cmpeq_epi16(v, boms)));
        if (mask != 0) return p + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    while (p != end && *p != cr && *p != byte_order_mark) ++p;
    return p;
}

}  // namespace

void normalize_newlines(LexerState& lexer, const Char16* source, std::size_t count) {
    if (count == 0) return;
    Text16& text = lexer.text;
    lexer.text_map.clear();
    // The text only shrinks: size it once, write in place, cut it at the end.
    // The source may be `text` itself: nothing is ever written ahead of where
    // it is read.
    text.resize(count);
    Char16* out = text.data();
    const Char16* const end = source + count;

    const Char16* p = source;
    while (p != end) {
        // Everything up to the next CR or U+FEFF stands for itself, every LF
        // included: copied in one go, or left where it is.
        const Char16* special = find_cr_or_bom(p, end);
        const bool after_stretch = special != p;
        if (after_stretch) {
            const std::size_t k = std::size_t(special - p);
            if (out != p) std::memmove(out, p, k * sizeof(Char16));
            out += k;
            p = special;
        }
        if (p == end) break;
        if (*p == byte_order_mark) {
            ++p;  // U+FEFF vanishes wherever it stands.
            continue;
        }
        // A CR. An LF that stood for itself just before it makes the two one
        // line end, LF CR, tested before CR LF can claim the CR. (An LF that
        // a CR took with it never ends a stretch: the CR's step passes it.)
        if (after_stretch && out[-1] == lf) {
            ++p;
            continue;
        }
        *out++ = lf;
        p += (p + 1 != end && p[1] == lf) ? 2 : 1;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

void replace_trigraphs(LexerState& lexer, Syntax syntax) {
    // On entry `text` equals display_text, so its indices are display positions.
    Text16& text = lexer.text;
    Text16& spare_text = lexer.spare_text;
    PosMap& spare_map = lexer.spare_map;
    if (text.empty() || syntax == Syntax::modern) return;
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    if (first_trigraph(text) == n) {
        // Nothing to replace: the text stays where it is (exchanging it with
        // an unchanged copy would give the same pair), and the map stays
        // empty, which stands for the identity.
        return;
    }
    spare_text.clear();
    spare_map.clear();
    spare_text.reserve(text.size());

    const Char16* const base = text.data();
    std::int32_t r = 0;
    for (;;) {
        const std::int32_t p =
            static_cast<std::int32_t>(find_unit(base + r, base + n, u'?') - base);
        if (p > r) spare_map.add(std::int32_t(spare_text.size()), r, 1);
        spare_text.insert(spare_text.end(), base + r, base + p);
        if (p == n) break;

        if (n - p >= 3 && base[p + 1] == u'?') {
            const Char16* key = std::char_traits<char16_t>::find(trigraph_keys, 9, base[p + 2]);
            if (key != nullptr) {
                // "???=" copies the first '?' on the way here and replaces the
                // trigraph that starts at the second.
                spare_map.add(std::int32_t(spare_text.size()), p, 3);
                lexer.overlays.push_back({trigraph, p, p + 3, 0, 0});
                spare_text.push_back(trigraph_values[key - trigraph_keys]);
                r = p + 3;
                continue;
            }
        }
        spare_map.add(std::int32_t(spare_text.size()), p, 1);
        spare_text.push_back(u'?');
        r = p + 1;
    }
    std::swap(text, spare_text);
    lexer.text_map.swap(spare_map);
}

void remove_line_splices(LexerState& lexer) {
    // Map stretches are copied, not re-based, so the final map still points
    // straight into display_text. A backslash that came from the trigraph for
    // '\' splices too; its span then covers the three trigraph units.
    Text16& text = lexer.text;
    PosMap& text_map = lexer.text_map;
    Text16& spare_text = lexer.spare_text;
    PosMap& spare_map = lexer.spare_map;
    if (text.empty()) return;
    const std::size_t n = text.size();
    if (!has_splice(text.data(), text.data() + n)) {
        // Without a splice the output would equal the input: keep the input,
        // and its map.
        return;
    }
    spare_text.clear();
    spare_map.clear();
    spare_text.reserve(n);

    const Char16* const base = text.data();
    const Char16* const end = base + n;
    const Char16* r = base;
    for (;;) {
        // Everything up to the next backslash is kept as it is.
        const Char16* p = find_unit(r, end, u'\\');
        const std::int32_t from = std::int32_t(r - base);
        const std::int32_t to = std::int32_t(p - base);
        spare_map.add_range(text_map, from, to, std::int32_t(spare_text.size()));
        spare_text.insert(spare_text.end(), r, p);
        if (p == end) break;
        if (end - p >= 2 && p[1] == lf) {
            record_token(lexer, bslash_ln, p, p + 1);
            r = p + 2;
        } else {
            // A backslash before anything else, or as the last unit, stays.
            spare_map.add_range(text_map, to, to + 1, std::int32_t(spare_text.size()));
            spare_text.push_back(*p);
            r = p + 1;
        }
    }
    std::swap(text, spare_text);
    text_map.swap(spare_map);
}
