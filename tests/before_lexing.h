// The steps the pipeline runs before lexing, for the tests and the benchmarks
// that start it in the middle: one copy, so that they cannot drift apart from
// each other.
#pragma once

#include <string_view>

#include "lexer/lexer_state.h"
#include "lexer/normalize.h"
#include "text16.h"

/// Line ends normalised into `lexer.text`, that text copied to
/// `display_text`, then trigraphs replaced (none in modern syntax) and line
/// splices removed, as Davavaraz::colorize does before it lexes.
inline void run_steps_before_lexing(std::u16string_view source, LexerState& lexer, Text16& display_text,
                                    Syntax syntax = Syntax::classic) {
    normalize_newlines(lexer, source.data(), source.size());
    display_text = lexer.text;
    replace_trigraphs(lexer, syntax);
    remove_line_splices(lexer);
}
