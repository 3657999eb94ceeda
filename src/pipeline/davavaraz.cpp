// The fixed order of the pipeline's stages.
#include "pipeline/davavaraz.h"

#include <utility>

#include "html/document_writer.h"

void Davavaraz::colorize(const Char16* input, std::size_t count, ByteBuffer& out) {
    tokens.clear();
    overlays.clear();
    normalize_newlines(input, count);
    display_text = text;
    replace_trigraphs();
    remove_line_splices();
    lex_source();
    fix_up_tokens();
    paint_styles();
    HtmlWriter writer{scheme, {0, 0, 0}};
    write_document(writer, char_styles, display_text, out);
}
