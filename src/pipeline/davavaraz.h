// The object that carries one UTF-16 text through the whole highlighting
// pipeline and owns every intermediate product. One Davavaraz serves exactly
// one text: construct, colorize once, destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "html/byte_buffer.h"
#include "lexer/token.h"
#include "scheme/style.h"
#include "text16.h"

struct Davavaraz {
    /// Not owned; must outlive the Davavaraz.
    const ColorScheme* scheme;
    /// The working text: normalised, then trigraphs replaced, then splices removed.
    Text16 text;
    /// One display range per unit of `text`; empty while every unit of `text`
    /// stands for the display unit of the same index (no trigraph replaced, no
    /// splice removed), which saves a map the size of the text for most files.
    std::vector<PosRange> text_map;
    Text16 spare_text;
    std::vector<PosRange> spare_map;
    /// The normalised text that the HTML shows; every span position indexes it.
    Text16 display_text;
    std::vector<TokenSpan> tokens;
    std::vector<TokenSpan> overlays;
    /// One style per unit of display_text.
    std::vector<TokenStyle> char_styles;
    /// Index in `tokens` of the latest identifier-shaped word, or -1.
    std::int32_t last_identifier = -1;
    /// True right after the word of an include directive until the next main span.
    bool include_context = false;

    explicit Davavaraz(const ColorScheme* scheme_in) : scheme(scheme_in) {}
    Davavaraz(const Davavaraz&) = delete;
    Davavaraz& operator=(const Davavaraz&) = delete;

    /// Runs every stage over `input` (may hold 0 units and the value 0) and
    /// replaces the content of `out` with the HTML.
    void colorize(const Char16* input, std::size_t count, ByteBuffer& out);

    // The stages, in the order colorize runs them.
    void normalize_newlines(const Char16* source, std::size_t count);
    void replace_trigraphs();
    void remove_line_splices();
    void lex_source();
    void fix_up_tokens();
    void paint_styles();

    /// The display_text range that unit `i` of `text` stands for.
    PosRange display_range(std::size_t i) const {
        return text_map.empty() ? PosRange{std::int32_t(i), std::int32_t(i + 1)} : text_map[i];
    }

    /// Records the span [first, last) of `text` (first < last) through text_map.
    void record_token(std::int32_t type, const Char16* first, const Char16* last);
    /// The final class of the word [first, last) of `text`; may retype the last
    /// span in `tokens` and set include_context.
    std::int32_t classify_word(const Char16* first, const Char16* last);
};
