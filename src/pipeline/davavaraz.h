// The object that carries one UTF-16 text through the whole highlighting
// pipeline and owns every intermediate product. One Davavaraz serves exactly
// one text: construct, colorize once, destroy.
#pragma once

#include <cstddef>
#include <vector>

#include "html/byte_buffer.h"
#include "lexer/lexer_state.h"
#include "scheme/style.h"
#include "text16.h"

struct Davavaraz {
    /// Not owned; must outlive the Davavaraz.
    const ColorScheme* scheme;
    /// The working texts and maps, the span arrays and the lexer's context.
    LexerState lexer;
    /// The normalised text that the HTML shows; every span position indexes it.
    Text16 display_text;
    /// One style per unit of display_text.
    std::vector<TokenStyle> char_styles;

    explicit Davavaraz(const ColorScheme* scheme_in) : scheme(scheme_in) {}
    Davavaraz(const Davavaraz&) = delete;
    Davavaraz& operator=(const Davavaraz&) = delete;

    /// Runs every stage over `input` (may hold 0 units and the value 0) and
    /// replaces the content of `out` with the HTML.
    void colorize(const Char16* input, std::size_t count, ByteBuffer& out);
};
