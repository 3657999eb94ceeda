// The C and C++ token grammars, classic and modern: the action that records a
// span, the predicate that lets a header name follow an include directive, the
// punctuator lists, and lex_source and lex_modern_source, which build a grammar
// over a lexer state and run it once.
#pragma once

#include <cstdint>

#include "lexer/lexer_state.h"
#include "lexer/token.h"
#include "lexer/token_model.h"
#include "text16.h"

namespace c {

/// The recording action: whatever its part of the grammar matched becomes a
/// span of `type` through record_token. Every part it is attached to consumes
/// at least one character, as record_token requires.
struct tt {
    LexerState* lexer;
    std::int32_t type;

    void operator()(const Char16* first, const Char16* last) const {
        record_token(*lexer, type, first, last);
    }
};

/// The recording action of the modern grammar, through record_modern_token.
/// Only words and punctuators are recorded differently, so the pieces both
/// grammars share record with `tt`.
struct modern_tt {
    LexerState* lexer;
    std::int32_t type;

    void operator()(const Char16* first, const Char16* last) const {
        record_modern_token(*lexer, type, first, last);
    }
};

/// True while a header name may follow: right after the word of an include
/// directive, until the next main span is recorded. Reads no input.
struct prev_is_h_directive_t {
    const LexerState* lexer;

    bool operator()() const { return lexer->include_context; }
};

/// The punctuators, tried in this order; the first that matches in full wins.
/// Every longer string stands before each of its own prefixes.
inline constexpr int punctuator_count = 57;
extern const Char16* const punctuator_list[punctuator_count];

/// The same in modern syntax, with the spaceship "<=>" before "<=".
inline constexpr int modern_punctuator_count = 58;
extern const Char16* const modern_punctuator_list[modern_punctuator_count];

}  // namespace c

/// Lexes all of `lexer.text` by the classic rules, recording every token and
/// mark through record_token. Starts both context fields afresh; the span
/// arrays keep what the passes before lexing recorded.
///
/// `first_char_guards` puts each token alternative behind a test of the next
/// unit and splits the punctuator list by first unit. Both only skip attempts
/// that would fail without recording anything, so the two grammars record the
/// same; the one without them is there to show it.
template <bool first_char_guards = true>
void lex_source(LexerState& lexer);

extern template void lex_source<true>(LexerState& lexer);
extern template void lex_source<false>(LexerState& lexer);

/// Lexes all of `lexer.text` by the rules of C++23 and C23, as lex_source
/// does by the classic ones. `display_text` is the text as written, which the
/// lexed text must have been made from by removing line splices only (no
/// trigraph replaced): raw string literals are read there. The `bslash_ln`
/// marks inside a raw string are taken out of `overlays` again, since a splice
/// there is none. `first_char_guards` as for lex_source.
template <bool first_char_guards = true>
void lex_modern_source(LexerState& lexer, const Text16& display_text);

extern template void lex_modern_source<true>(LexerState& lexer, const Text16& display_text);
extern template void lex_modern_source<false>(LexerState& lexer, const Text16& display_text);

/// The grammar `syntax` names, with its first-character guards.
void lex_source(LexerState& lexer, const Text16& display_text, Syntax syntax);
