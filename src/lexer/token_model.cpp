// record_token: the one way a span comes into being during lexing. It maps the
// lexed range to display positions, keeps the two lexer-context fields and
// routes the span to the main or the overlay array.
#include "lexer/token_model.h"

#include <cstddef>

#include "lexer/keywords.h"
#include "lexer/token.h"

void record_token(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last) {
    const std::size_t i_first = std::size_t(first - lexer.text.data());
    const std::size_t i_last = std::size_t(last - lexer.text.data()) - 1;
    TokenSpan span{type, lexer.display_range(i_first).begin, lexer.display_range(i_last).end, first, last};

    if (is_overlay_type(type)) {
        lexer.overlays.push_back(span);
        return;
    }

    // Cleared before classify_word runs, so the flag it sets for "include"
    // lasts until the next main span, which is the header name or whatever
    // stands there instead.
    lexer.include_context = false;
    if (type == id) {
        span.type = classify_word(lexer, first, last);
        lexer.last_identifier = std::int32_t(lexer.tokens.size());
    } else if (type != newline) {
        // A line feed keeps it: a context pair may span two lines.
        lexer.last_identifier = -1;
        // Modern syntax: the operand of __has_include( may be a header name.
        if (type == punct && lexer.syntax == Syntax::modern)
            lexer.include_context = opens_header_test(lexer.tokens, first, last);
    }
    lexer.tokens.push_back(span);
}
