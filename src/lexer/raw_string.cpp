// Raw string literals: reading one as written, and taking back the splice
// marks inside it afterwards.
#include "lexer/raw_string.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t max_delimiter_length = 16;

// The units a delimiter may not hold ("(" ends it).
bool refused_in_delimiter(Char16 c) {
    return c == u' ' || c == u')' || c == u'\\' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\n';
}

}  // namespace

bool RawStringRest::parse(ScanRange& r) const {
    const Text16& text = lexer->text;
    const Char16* const w = written->data();
    const std::size_t n = written->size();
    const std::size_t quote = std::size_t(r.cur - text.data()) - 1;
    // Every lexed unit stands for one written unit: no trigraphs here.
    const std::size_t opening = std::size_t(lexer->display_range(quote).begin);

    // The delimiter, up to the "(".
    const std::size_t delimiter_begin = opening + 1;
    std::size_t p = delimiter_begin;
    for (;; ++p) {
        if (p == n) return false;
        if (w[p] == u'(') break;
        if (p - delimiter_begin == max_delimiter_length || refused_in_delimiter(w[p])) return false;
    }
    const std::u16string_view delimiter(w + delimiter_begin, p - delimiter_begin);

    // The first ")delim\"" after the "(", or the end of the text.
    std::size_t end = n;
    const std::size_t closing_length = delimiter.size() + 2;
    for (const Char16* c = std::find(w + p + 1, w + n, u')'); c != w + n; c = std::find(c + 1, w + n, u')')) {
        const std::size_t k = std::size_t(c - w);
        if (n - k >= closing_length && std::u16string_view(c + 1, delimiter.size()) == delimiter &&
            c[closing_length - 1] == u'"') {
            end = k + closing_length;
            break;
        }
    }
    lexer->raw_stretches.push_back({std::int32_t(opening), std::int32_t(end)});

    if (end == n) {
        r.cur = r.end;
        return true;
    }
    // Back into the lexed text, right after the closing quote: the unit whose
    // display range starts at the quote. Map entries start in rising order.
    const std::size_t closing_quote = lexer->text_map.first_unit_from(std::int32_t(end - 1), text.size());
    r.cur = text.data() + closing_quote + 1;
    return true;
}

void revert_splices_in_raw_strings(LexerState& lexer, std::size_t splice_marks, std::size_t written_size) {
    const std::vector<PosRange>& stretches = lexer.raw_stretches;
    if (stretches.empty()) return;
    SpanList& overlays = lexer.overlays;

    // Both lists are in text order: one walk over the marks keeps those
    // outside every stretch, in place, then closes the gap.
    std::size_t kept = 0;
    std::size_t s = 0;
    for (std::size_t i = 0; i < splice_marks; ++i) {
        const TokenSpan mark = overlays[i];
        while (s < stretches.size() && stretches[s].end <= mark.begin) ++s;
        const bool inside = s < stretches.size() && stretches[s].begin <= mark.begin;
        if (!inside) overlays[kept++] = mark;
    }
    overlays.erase(kept, splice_marks);

    // An unterminated raw string takes the rest of the text, and its span the
    // rest of the text as written: a splice at the very end is no unit of the
    // lexed text, so the span from record_token stops before it.
    if (stretches.back().end == std::int32_t(written_size) && !lexer.tokens.empty())
        lexer.tokens.back().end = std::int32_t(written_size);
}
