// Turns the shown text and one style per unit into the HTML fragment.
#pragma once

#include <vector>

#include "html/byte_buffer.h"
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

/// Replaces the content of `out` with the fragment for `text`. `styles` holds
/// one entry per unit of `text` and may be changed in place.
void write_document(HtmlWriter& writer, std::vector<TokenStyle>& styles, const Text16& text,
                    ByteBuffer& out);
