// The C and C++ token grammar: the action that records a span, the predicate
// that lets a header name follow an include directive, and the punctuator list.
// Davavaraz::lex_source (cpp_grammar.cpp) builds the grammar and runs it once.
#pragma once

#include <cstdint>

#include "lexer/token.h"
#include "pipeline/davavaraz.h"
#include "text16.h"

namespace c {

/// The recording action: whatever its part of the grammar matched becomes a
/// span of `type` through record_token. Every part it is attached to consumes
/// at least one character, as record_token requires.
struct tt {
    Davavaraz* owner;
    std::int32_t type;

    void operator()(const Char16* first, const Char16* last) const {
        owner->record_token(type, first, last);
    }
};

/// True while a header name may follow: right after the word of an include
/// directive, until the next main span is recorded. Reads no input.
struct prev_is_h_directive_t {
    const Davavaraz* owner;

    bool operator()() const { return owner->include_context; }
};

/// The punctuators, tried in this order; the first that matches in full wins.
/// Every longer string stands before each of its own prefixes.
inline constexpr int punctuator_count = 57;
extern const Char16* const punctuator_list[punctuator_count];

}  // namespace c
