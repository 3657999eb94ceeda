// The three rewriting passes that run before lexing, in this order:
// normalize_newlines, then (after the pipeline has copied the result as the
// text to show) replace_trigraphs and remove_line_splices.
#pragma once

#include <cstddef>

#include "lexer/lexer_state.h"
#include "text16.h"

/// Copies `source` [0, count) into `lexer.text` with every CR LF, LF CR and
/// lone CR turned into one LF and every U+FEFF dropped, and empties the map.
/// An empty source leaves the text as it was.
void normalize_newlines(LexerState& lexer, const Char16* source, std::size_t count);

/// Replaces each trigraph in `lexer.text` by the character it stands for,
/// with one `trigraph` overlay and one map entry of three display units per
/// replacement. On entry `text` must equal the text to show. C++17 and C23
/// have no trigraphs: in modern syntax nothing is replaced, and "??/" before
/// a line end is no splice either.
void replace_trigraphs(LexerState& lexer, Syntax syntax);

/// Removes each backslash that is followed by a line feed, and that line
/// feed, from `lexer.text` and its map, recording a `bslash_ln` overlay over
/// the backslash's display range.
void remove_line_splices(LexerState& lexer);
