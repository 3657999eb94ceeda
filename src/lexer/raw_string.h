// Raw string literals of modern syntax, which are read as written. The lexer
// scans the text with every line splice removed, but from the opening quote of
// a raw string to the end of its closing delimiter the language reverts the
// splices: a backslash and line feed there are two characters of the literal.
// So that stretch is read from the text as written, display_text, which in
// modern syntax is the lexed text with the splices still in (there are no
// trigraphs to undo), and the lexer goes on in its own text right after it.
#pragma once

#include <cstddef>

#include "lexer/lexer_state.h"
#include "parse/rule.h"
#include "text16.h"

/// The rest of a raw string literal, after its opening quote: the delimiter
/// of at most 16 characters, "(", the content, and ")", the delimiter and a
/// double quote; or, when that closing never comes, everything to the end of
/// the text.
///
/// On entry `cur` stands in `lexer->text` right after the opening quote,
/// which the grammar has matched there (with a splice before it removed as
/// usual). Everything from there on is read in `*written`. Cases:
///  1. The delimiter holds a space, "(" is preceded by a 17th delimiter
///     character, or one of ")", a backslash, a tab, a vertical tab, a form
///     feed or a line end stands in it (so does the backslash of a splice), or
///     the text ends before the "(": no raw string. Fails with `cur`
///     unchanged, having looked at nothing but `written`.
///  2. The closing ")delim\"" is found as written, so a splice that would
///     break it (")x\\\n\"") does not close the literal: `cur` moves to just
///     after the closing quote in `lexer->text`. A splice cannot have removed
///     that quote, so the unit is there.
///  3. No closing: `cur` moves to the end of the text; the literal takes the
///     rest, line feeds included.
/// On a match the stretch from the opening quote to the end of the literal as
/// written is appended to `lexer->raw_stretches`; nothing after this parser
/// in the raw string rule can fail, so no stretch is noted for a literal that
/// is not recorded. No span is recorded here.
struct RawStringRest {
    LexerState* lexer;
    /// The text as written; `lexer->text` is it with the splices removed.
    const Text16* written;

    bool parse(ScanRange& r) const;
};

/// After the modern grammar has run: drops the `bslash_ln` marks, the first
/// `splice_marks` entries of `overlays`, that fall inside a raw string, and
/// when the last raw string runs to the end of the text as written (which
/// makes its span the last main span) extends that span over a splice the
/// lexed text ends before.
void revert_splices_in_raw_strings(LexerState& lexer, std::size_t splice_marks, std::size_t written_size);
