// record_token: the one way a span comes into being during lexing.
#pragma once

#include <cstdint>

#include "lexer/lexer_state.h"
#include "text16.h"

/// Records the span [first, last) of `lexer.text` (first < last, both inside
/// it) through its map: an overlay type goes to `overlays`; a main type keeps
/// the two context fields, has a word classified by classify_word, and goes
/// to `tokens`.
void record_token(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last);

/// The same by the modern rules: a word is classified by
/// classify_modern_word, and the "(" of "__has_include(" and "__has_embed("
/// lets a header name follow, as an include directive does. Every other type
/// is recorded exactly as record_token records it.
void record_modern_token(LexerState& lexer, std::int32_t type, const Char16* first, const Char16* last);
