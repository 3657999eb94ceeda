// Turns the shown text and one style per unit into the HTML fragment.
#pragma once

#include <vector>

#include "html/byte_buffer.h"
#include "scheme/style.h"
#include "text16.h"

struct HtmlWriter {
    const ColorScheme* scheme;
    /// Color of the document-wide <font>; black until the writer chooses it.
    RgbColor enclosing_color;
};

/// Replaces the content of `out` with the fragment for `text`. `styles` holds
/// one entry per unit of `text` and may be changed in place.
void write_document(HtmlWriter& writer, std::vector<TokenStyle>& styles, const Text16& text,
                    ByteBuffer& out);
