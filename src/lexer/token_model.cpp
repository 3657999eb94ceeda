// record_token and record_modern_token: the one way a span comes into being
// during lexing. They map the lexed range to display positions, keep the two
// lexer-context fields and route the span to the main or the overlay array.
#include "lexer/token_model.h"

#include <cstddef>

#include "lexer/keywords.h"
#include "lexer/token.h"

namespace {

// The syntax is a template argument so that the classic recording pays
// nothing for the modern steps.
template <Syntax syntax>
void record(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last) {
    const std::size_t i_first = std::size_t(first - lexer.text.data());
    const std::size_t i_last = std::size_t(last - lexer.text.data()) - 1;
    TokenSpan span{type, lexer.display_range(i_first).begin, lexer.display_range(i_last).end,
                   std::uint32_t(i_first), std::uint32_t(i_last + 1)};

    if (is_overlay_type(type)) {
        lexer.overlays.push_back(span);
        return;
    }

    // Cleared before classify_word runs, so the flag it sets for "include"
    // lasts until the next main span, which is the header name or whatever
    // stands there instead.
    lexer.include_context = false;
    if (type == id) {
        if constexpr (syntax == Syntax::modern) span.type = classify_modern_word(lexer, first, last);
        else span.type = classify_word(lexer, first, last);
        lexer.last_identifier = std::int32_t(lexer.tokens.size());
    } else if (type != newline) {
        // A line feed keeps it: a context pair may span two lines.
        lexer.last_identifier = -1;
        // Modern syntax: the operand of __has_include( may be a header name.
        if constexpr (syntax == Syntax::modern)
            if (type == punct && last - first == 1 && *first == u'(')
                lexer.include_context = opens_header_test(lexer);
    }
    lexer.tokens.push_back(span);
}

}  // namespace

void record_token(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last) {
    record<Syntax::classic>(lexer, type, first, last);
}

void record_modern_token(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last) {
    record<Syntax::modern>(lexer, type, first, last);
}
