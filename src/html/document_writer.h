// Turns the shown text and one style per unit into the HTML fragment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "html/byte_buffer.h"
#include "html/byte_sink.h"
#include "scheme/style.h"
#include "text16.h"

/// The switches of the HTML output, all off by default.
struct HtmlOptions {
    /// Every line end outside the tags: a tagged run never holds one.
    bool html_no_spans_eol = false;
    /// Color attributes in double quotes.
    bool html_quote_attribute = false;
    /// No row with the link to the developer page.
    bool no_site_link = false;
};

struct HtmlWriter {
    const ColorScheme* scheme;
    /// Color of the document-wide <font>; black until the writer chooses it.
    RgbColor enclosing_color;
    HtmlOptions options;
};

/// The distinct styles of a text, which its units designate by index: a text
/// of millions of units has a few dozen styles, so one small index per unit
/// stands for the whole record.
struct StylePalette {
    std::vector<TokenStyle> styles;
    /// The index of blank_style.
    std::uint32_t blank = 0;
    /// Empty when styles_equal holds only between an entry and itself, as for
    /// every palette the painter makes. Otherwise one number per entry, equal
    /// for entries that styles_equal takes as equal (styles that differ only
    /// in the bytes of a color whose flag is clear).
    std::vector<std::uint32_t> classes;
};

/// Writes the fragment for the `n` units at `text` into `out`, block by
/// block. Unit k has the style `palette.styles[styles[k]]`; `styles` may be
/// changed in place (line ends become blank under html_no_spans_eol).
/// Instantiated for 8-, 16- and 32-bit indices.
template <class Index>
void write_document(HtmlWriter& writer, const StylePalette& palette, Index* styles, const Char16* text,
                    std::size_t n, ByteSink& out);

extern template void write_document(HtmlWriter&, const StylePalette&, std::uint8_t*, const Char16*,
                                    std::size_t, ByteSink&);
extern template void write_document(HtmlWriter&, const StylePalette&, std::uint16_t*, const Char16*,
                                    std::size_t, ByteSink&);
extern template void write_document(HtmlWriter&, const StylePalette&, std::uint32_t*, const Char16*,
                                    std::size_t, ByteSink&);

/// The same from one full style record per unit: replaces the content of
/// `out` with the fragment for `text`. `styles` holds one entry per unit of
/// `text` (missing entries are taken as unpainted) and may be changed in
/// place.
void write_document(HtmlWriter& writer, std::vector<TokenStyle>& styles, const Text16& text,
                    ByteBuffer& out);
