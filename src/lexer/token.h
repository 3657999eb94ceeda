// The classes a character can belong to and the span record that carries one
// classified stretch of the shown text. Types up to `newline` are main types
// (one span per token, left to right); the rest are overlays painted on top.
#pragma once

#include <cstdint>

#include "tessor/tessor.h"
#include "text16.h"

// The enumeration is the public one: a scheme's style slots are indexed by it.
using TokenType = tessor::TokenType;
using enum tessor::TokenType;

inline constexpr int token_type_count = tessor::token_type_count;

/// The first overlay type, right after `newline`. It has no name and nothing
/// produces it; it keeps its slot in the style table, and painting skips it.
inline constexpr std::int32_t first_overlay_type = 10;

/// True for the types whose spans go to `overlays` rather than `tokens`.
constexpr bool is_overlay_type(std::int32_t type) { return type >= first_overlay_type; }

/// A half-open range [begin, end) of display_text positions.
struct PosRange {
    std::int32_t begin;
    std::int32_t end;
};

/// One recorded span. `begin`/`end` index display_text; `text_begin`/`text_end`
/// delimit the characters as the lexer saw them, as indices into the text that
/// was lexed (0 for trigraph spans). Twenty bytes: a text gives up to one span
/// per unit, and they are all held until painting.
struct TokenSpan {
    std::int32_t type;
    std::int32_t begin;
    std::int32_t end;
    std::uint32_t text_begin;
    std::uint32_t text_end;
};
