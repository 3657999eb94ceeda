// The fixed order of the pipeline's stages.
#include "pipeline/davavaraz.h"

#include "html/document_writer.h"
#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "lexer/normalize.h"
#include "pipeline/paint.h"

void Davavaraz::colorize(const Char16* input, std::size_t count, ByteBuffer& out) {
    lexer.clear_spans();
    normalize_newlines(lexer, input, count);
    display_text = lexer.text;
    replace_trigraphs(lexer);
    remove_line_splices(lexer);
    lex_source(lexer);
    fix_up_tokens(lexer.tokens);
    paint_styles(lexer.tokens, lexer.overlays, *scheme, display_text.size(), char_styles);
    HtmlWriter writer{scheme, {0, 0, 0}};
    write_document(writer, char_styles, display_text, out);
}
