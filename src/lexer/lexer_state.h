// The lexer's state: the texts and position maps the passes before lexing
// rewrite, the two span arrays, and the two context fields that the word
// classification and the header-name rule share. Every stage of the lexer and
// every action of the token grammar receives it as an argument; the pipeline
// holds one per text. Syntax names the two sets of lexical rules a text can be
// lexed by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexer/token.h"
#include "text16.h"

/// The lexical rules a text is lexed by: the classic ones (trigraphs, the
/// words and literals of C and C++ before 2011) or those of C++23 and C23.
enum class Syntax : std::uint8_t { classic, modern };

struct LexerState {
    /// The working text: normalised, then trigraphs replaced, then splices
    /// removed. The grammar scans it, and the spans' text pointers point into
    /// it (or, for `bslash_ln` spans, into `spare_text` after the last
    /// exchange).
    Text16 text;
    /// One display range per unit of `text`; empty while every unit of `text`
    /// stands for the display unit of the same index (no trigraph replaced, no
    /// splice removed), which saves a map the size of the text for most files.
    std::vector<PosRange> text_map;
    /// The output area of a rewriting pass, exchanged with the pair above.
    Text16 spare_text;
    std::vector<PosRange> spare_map;
    /// The main spans, types up to `newline`, in the order recorded.
    std::vector<TokenSpan> tokens;
    /// The overlay spans, in the order recorded.
    std::vector<TokenSpan> overlays;
    /// Index in `tokens` of the latest identifier-shaped word, or -1.
    std::int32_t last_identifier = -1;
    /// True right after the word of an include directive until the next main span.
    bool include_context = false;
    /// Modern syntax: the display range of each raw string literal from its
    /// opening quote to the end of its closing delimiter (or of the text), in
    /// text order. Read as written, so a splice in there is no splice.
    std::vector<PosRange> raw_stretches;

    LexerState() = default;
    // Spans point into the texts: a copy would point into the original.
    LexerState(const LexerState&) = delete;
    LexerState& operator=(const LexerState&) = delete;

    /// Empties both span arrays.
    void clear_spans() {
        tokens.clear();
        overlays.clear();
    }

    /// The display_text range that unit `i` of `text` stands for.
    PosRange display_range(std::size_t i) const {
        return text_map.empty() ? PosRange{std::int32_t(i), std::int32_t(i + 1)} : text_map[i];
    }
};
