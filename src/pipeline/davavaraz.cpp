// The fixed order of the pipeline's stages.
#include "pipeline/davavaraz.h"

#include <cstdint>
#include <stdexcept>

#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "lexer/normalize.h"
#include "pipeline/paint.h"

namespace {

HtmlOptions html_options_of(const Options& options) {
    return HtmlOptions{options.html_no_spans_eol, options.html_quote_attribute, options.no_site_link};
}

Syntax syntax_of(const Options& options) { return options.modern_syntax ? Syntax::modern : Syntax::classic; }

}  // namespace

Davavaraz::Davavaraz(const ColorScheme* scheme_in, const Options& options_in)
    : scheme(scheme_in),
      options(options_in),
      syntax(syntax_of(options_in)),
      writer{scheme_in, {0, 0, 0}, html_options_of(options_in)} {}

void Davavaraz::colorize(const Char16* input, std::size_t count, ByteBuffer& out) {
    lexer.clear_spans();
    normalize_newlines(lexer, input, count);
    display_text = lexer.text;
    replace_trigraphs(lexer, syntax);
    remove_line_splices(lexer);
    lex_source(lexer, display_text, syntax);
    fix_up_tokens(lexer.tokens);
    paint_styles(lexer.tokens, lexer.overlays, *scheme, display_text.size(), char_styles);
    write_document(writer, char_styles, display_text, out);
}

void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteBuffer& out) {
    // Every stage indexes the text with signed 32-bit positions.
    if (count > std::size_t(INT32_MAX)) throw std::length_error("text too long to colorize");
    Davavaraz davavaraz(&scheme, options);
    davavaraz.colorize(count == 0 ? nullptr : text, count, out);
}
