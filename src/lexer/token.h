// The classes a character can belong to and the span record that carries one
// classified stretch of the shown text. Types up to `newline` are main types
// (one span per token, left to right); the rest are overlays painted on top.
#pragma once

#include <cstdint>

#include "text16.h"

enum TokenType : std::int32_t {
    punct = 0,
    keyword = 1,
    id = 2,
    directive = 3,
    number = 4,
    char_lit = 5,
    string_lit = 6,
    other = 7,
    header_name = 8,
    newline = 9,
    // 10 has no name and no producer; it keeps its slot in the style table.
    comment = 11,
    trigraph = 12,
    esq_seq = 13,
    bslash_ln = 14,
    ucn = 15,
    num_suffix = 16,
    num_prefix = 17,
    num_exponent = 18,
};

inline constexpr int token_type_count = 19;

/// True for the types whose spans go to `overlays` rather than `tokens`.
constexpr bool is_overlay_type(std::int32_t type) { return type >= 10; }

/// A half-open range [begin, end) of display_text positions.
struct PosRange {
    std::int32_t begin;
    std::int32_t end;
};

/// One recorded span. `begin`/`end` index display_text; `text_begin`/`text_end`
/// delimit the characters as the lexer saw them (null for trigraph spans).
struct TokenSpan {
    std::int32_t type;
    std::int32_t begin;
    std::int32_t end;
    const Char16* text_begin;
    const Char16* text_end;
};
