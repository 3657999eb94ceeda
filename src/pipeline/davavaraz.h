// The object that carries one UTF-16 text through the whole highlighting
// pipeline and owns every intermediate product. One Davavaraz serves exactly
// one text: construct, colorize once, destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "html/byte_buffer.h"
#include "html/byte_sink.h"
#include "html/document_writer.h"
#include "lexer/lexer_state.h"
#include "pipeline/paint.h"
#include "scheme/style.h"
#include "tessor/tessor.h"
#include "text16.h"

/// The switches a client sets for one colorize, as one value.
using Options = tessor::Options;

/// One style per unit of display_text, as an index into the paint table's
/// palette: one byte per unit, or two for a scheme whose styles combine into
/// more than 256.
struct CharStyles {
    std::unique_ptr<std::uint8_t[]> narrow;
    std::unique_ptr<std::uint16_t[]> wide;
};

struct Davavaraz {
    /// Not owned; must outlive the Davavaraz.
    const ColorScheme* scheme;
    Options options;
    /// The lexical rules `options` asks for.
    Syntax syntax;
    /// The working texts and maps, the span arrays and the lexer's context.
    LexerState lexer;
    /// The normalised text that the HTML shows; every span position indexes
    /// it. It is not copied: it is the text the first rewriting pass
    /// exchanged away, or, where no pass rewrote anything, the lexed text
    /// itself, taken over once lexing is done.
    Text16 display_text;
    /// Every style painting can produce for the scheme.
    PaintTable paint_table;
    CharStyles char_styles;
    /// Made for the scheme and the HTML switches of `options`.
    HtmlWriter writer;

    explicit Davavaraz(const ColorScheme* scheme_in, const Options& options_in = {});
    Davavaraz(const Davavaraz&) = delete;
    Davavaraz& operator=(const Davavaraz&) = delete;

    /// Runs every stage over `input` (may hold 0 units and the value 0) and
    /// writes the HTML into `out`, block by block.
    void colorize(const Char16* input, std::size_t count, ByteSink& out);
    /// The same for a text the caller gives up: its memory goes back as soon
    /// as the line ends are normalised.
    void colorize(Text16&& input, ByteSink& out);
    /// The same, replacing the content of `out` with the whole HTML.
    void colorize(const Char16* input, std::size_t count, ByteBuffer& out);

private:
    void run(const Char16* input, std::size_t count, Text16* given_up, ByteSink& out);
    void normalize(const Char16* input, std::size_t count, Text16* given_up);
    template <class Pass>
    void rewrite(Pass pass);
    const Text16& shown_text() const;
    void release_working_texts();
    void paint();
    void write(ByteSink& out);
};

/// Writes the HTML fragment for the `count` units at `text` into `out`, as
/// every client writes it: one Davavaraz, one colorize. Throws
/// std::length_error for a text of 2^31 units or more, which the pipeline's
/// 32-bit positions cannot index.
void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteSink& out);
/// The same for a text the caller gives up, released as early as it can be.
void colorize_text(Text16&& text, const ColorScheme& scheme, const Options& options, ByteSink& out);
/// The same, replacing the content of `out` with the whole HTML.
void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteBuffer& out);
