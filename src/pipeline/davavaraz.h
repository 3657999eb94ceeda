// The object that carries one UTF-16 text through the whole highlighting
// pipeline and owns every intermediate product. One Davavaraz serves exactly
// one text: construct, colorize once, destroy.
#pragma once

#include <cstddef>
#include <vector>

#include "html/byte_buffer.h"
#include "html/document_writer.h"
#include "lexer/lexer_state.h"
#include "scheme/style.h"
#include "tessor/tessor.h"
#include "text16.h"

/// The switches a client sets for one colorize, as one value.
using Options = tessor::Options;

struct Davavaraz {
    /// Not owned; must outlive the Davavaraz.
    const ColorScheme* scheme;
    Options options;
    /// The lexical rules `options` asks for.
    Syntax syntax;
    /// The working texts and maps, the span arrays and the lexer's context.
    LexerState lexer;
    /// The normalised text that the HTML shows; every span position indexes it.
    Text16 display_text;
    /// One style per unit of display_text.
    std::vector<TokenStyle> char_styles;
    /// Made for the scheme and the HTML switches of `options`.
    HtmlWriter writer;

    explicit Davavaraz(const ColorScheme* scheme_in, const Options& options_in = {});
    Davavaraz(const Davavaraz&) = delete;
    Davavaraz& operator=(const Davavaraz&) = delete;

    /// Runs every stage over `input` (may hold 0 units and the value 0) and
    /// replaces the content of `out` with the HTML.
    void colorize(const Char16* input, std::size_t count, ByteBuffer& out);
};

/// Replaces `out` with the HTML fragment for the `count` units at `text`, as
/// every client writes it: one Davavaraz, one colorize. Throws
/// std::length_error for a text of 2^31 units or more, which the pipeline's
/// 32-bit positions cannot index.
void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteBuffer& out);
