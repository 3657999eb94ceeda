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
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexer/token_model.h"

namespace {

constexpr Char16 lf = u'\n';
constexpr Char16 cr = u'\r';
constexpr Char16 byte_order_mark = 0xFEFF;

// Third character of a trigraph and the character it stands for, at the same index.
constexpr char16_t trigraph_keys[] = u"=(/)'<!>-";
constexpr char16_t trigraph_values[] = u"#[\\]^{|}~";

constexpr std::u16string_view splice = u"\\\n";

// The index of the first '?' that starts a trigraph, or the length of the text.
std::int32_t first_trigraph(const Text16& text) {
    const Char16* const base = text.data();
    const Char16* const end = base + text.size();
    for (const Char16* p = std::find(base, end, u'?'); p != end; p = std::find(p + 1, end, u'?')) {
        if (end - p >= 3 && p[1] == u'?' &&
            std::char_traits<char16_t>::find(trigraph_keys, 9, p[2]) != nullptr)
            return static_cast<std::int32_t>(p - base);
    }
    return static_cast<std::int32_t>(text.size());
}

// The map entries [i, i + 1) for a run of units copied unchanged, as an
// iterator, so that a whole run goes into the map in one insert.
struct UnitRanges {
    using iterator_category = std::forward_iterator_tag;
    using value_type = PosRange;
    using difference_type = std::ptrdiff_t;
    using pointer = const PosRange*;
    using reference = PosRange;

    std::int32_t i;

    PosRange operator*() const { return {i, i + 1}; }
    UnitRanges& operator++() {
        ++i;
        return *this;
    }
    UnitRanges operator++(int) { return UnitRanges{i++}; }
    friend bool operator==(UnitRanges a, UnitRanges b) { return a.i == b.i; }
};

}  // namespace

void normalize_newlines(LexerState& lexer, const Char16* source, std::size_t count) {
    if (count == 0) return;
    Text16& text = lexer.text;
    lexer.text_map.clear();
    // The text only shrinks: size it once, write in place, cut it at the end.
    text.resize(count);
    Char16* out = text.data();

    std::size_t i = 0;
    while (i < count) {
        const Char16 c = source[i];
        // Everything above CR but U+FEFF stands for itself: one test settles
        // nearly every unit.
        if (c > cr && c != byte_order_mark) {
            *out++ = c;
            ++i;
            continue;
        }
        const bool has_next = i + 1 < count;
        if (c == lf) {
            // LF CR is one line end, tested before CR LF can claim the CR.
            *out++ = lf;
            i += (has_next && source[i + 1] == cr) ? 2 : 1;
        } else if (c == cr) {
            *out++ = lf;
            i += (has_next && source[i + 1] == lf) ? 2 : 1;
        } else if (c == byte_order_mark) {
            ++i;  // U+FEFF vanishes wherever it stands.
        } else {
            *out++ = c;
            ++i;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

void replace_trigraphs(LexerState& lexer, Syntax syntax) {
    // On entry `text` equals display_text, so its indices are display positions.
    Text16& text = lexer.text;
    Text16& spare_text = lexer.spare_text;
    std::vector<PosRange>& spare_map = lexer.spare_map;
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
    spare_map.reserve(text.size());

    const Char16* const base = text.data();
    std::int32_t r = 0;
    for (;;) {
        const std::int32_t p =
            static_cast<std::int32_t>(std::find(base + r, base + n, u'?') - base);
        spare_text.insert(spare_text.end(), base + r, base + p);
        spare_map.insert(spare_map.end(), UnitRanges{r}, UnitRanges{p});
        if (p == n) break;

        if (n - p >= 3 && base[p + 1] == u'?') {
            const Char16* key = std::char_traits<char16_t>::find(trigraph_keys, 9, base[p + 2]);
            if (key != nullptr) {
                // "???=" copies the first '?' on the way here and replaces the
                // trigraph that starts at the second.
                spare_map.push_back({p, p + 3});
                lexer.overlays.push_back({trigraph, p, p + 3, nullptr, nullptr});
                spare_text.push_back(trigraph_values[key - trigraph_keys]);
                r = p + 3;
                continue;
            }
        }
        spare_text.push_back(u'?');
        spare_map.push_back({p, p + 1});
        r = p + 1;
    }
    std::swap(text, spare_text);
    std::swap(lexer.text_map, spare_map);
}

void remove_line_splices(LexerState& lexer) {
    // Map entries are copied, not re-based, so the final map still points
    // straight into display_text. A backslash that came from the trigraph for
    // '\' splices too; its span then covers the three trigraph units.
    //
    // When no trigraph was replaced the map is still empty, standing for the
    // identity; it is built here only if a splice is removed.
    Text16& text = lexer.text;
    std::vector<PosRange>& text_map = lexer.text_map;
    Text16& spare_text = lexer.spare_text;
    std::vector<PosRange>& spare_map = lexer.spare_map;
    if (text.empty()) return;
    const std::size_t n = text.size();
    const bool identity = text_map.empty();
    if (std::search(text.begin(), text.end(), splice.begin(), splice.end()) == text.end()) {
        // Without a splice the output would equal the input: keep the input,
        // and an empty map as the identity.
        return;
    }
    spare_text.clear();
    spare_map.clear();
    spare_text.reserve(n);
    spare_map.reserve(n);

    const Char16* const base = text.data();
    const Char16* const end = base + n;
    const Char16* r = base;
    for (;;) {
        // Everything up to the next backslash is kept as it is.
        const Char16* p = std::find(r, end, u'\\');
        const std::int32_t from = std::int32_t(r - base);
        const std::int32_t to = std::int32_t(p - base);
        spare_text.insert(spare_text.end(), r, p);
        if (identity)
            spare_map.insert(spare_map.end(), UnitRanges{from}, UnitRanges{to});
        else
            spare_map.insert(spare_map.end(), text_map.begin() + from, text_map.begin() + to);
        if (p == end) break;
        if (end - p >= 2 && p[1] == lf) {
            record_token(lexer, bslash_ln, p, p + 1);
            r = p + 2;
        } else {
            // A backslash before anything else, or as the last unit, stays.
            spare_text.push_back(*p);
            spare_map.push_back(identity ? PosRange{to, to + 1} : text_map[to]);
            r = p + 1;
        }
    }
    std::swap(text, spare_text);
    std::swap(text_map, spare_map);
}
