// The fixed order of the pipeline's stages, and what each leaves behind for
// the next: every product goes back as soon as no later stage reads it.
#include "pipeline/davavaraz.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "lexer/normalize.h"

namespace {

HtmlOptions html_options_of(const Options& options) {
    return HtmlOptions{options.html_no_spans_eol, options.html_quote_attribute, options.no_site_link};
}

Syntax syntax_of(const Options& options) { return options.modern_syntax ? Syntax::modern : Syntax::classic; }

template <class T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

}  // namespace

Davavaraz::Davavaraz(const ColorScheme* scheme_in, const Options& options_in)
    : scheme(scheme_in),
      options(options_in),
      syntax(syntax_of(options_in)),
      paint_table(make_paint_table(*scheme_in)),
      writer{scheme_in, {0, 0, 0}, html_options_of(options_in)} {}

void Davavaraz::colorize(const Char16* input, std::size_t count, ByteSink& out) {
    run(input, count, nullptr, out);
}

void Davavaraz::colorize(Text16&& input, ByteSink& out) { run(input.data(), input.size(), &input, out); }

void Davavaraz::colorize(const Char16* input, std::size_t count, ByteBuffer& out) {
    out.clear();
    BufferSink sink(out);
    run(input, count, nullptr, sink);
}

void Davavaraz::run(const Char16* input, std::size_t count, Text16* given_up, ByteSink& out) {
    lexer.clear_spans();
    normalize(input, count, given_up);
    rewrite([this](LexerState& l) { replace_trigraphs(l, syntax); });
    rewrite(remove_line_splices);
    lex_source(lexer, shown_text(), syntax);
    fix_up_tokens(lexer);
    release_working_texts();
    paint();
    write(out);
}

// Line ends into `lexer.text`. A text given up becomes the working text and
// is normalised where it stands, which the pass allows: it only shrinks the
// text and never writes ahead of where it reads. The text shown is the
// normalised text: display_text takes it over when a rewriting pass
// exchanges it away, or after lexing.
void Davavaraz::normalize(const Char16* input, std::size_t count, Text16* given_up) {
    if (given_up != nullptr) {
        lexer.text.swap(*given_up);
        normalize_newlines(lexer, lexer.text.data(), lexer.text.size());
        release(*given_up);
    } else {
        normalize_newlines(lexer, input, count);
    }
    display_text.clear();
}

// A rewriting pass writes the spare pair and exchanges it with the current
// one when it changes anything. The first time that happens, the text it
// exchanged away is the normalised text, which nothing else reads: it becomes
// display_text instead of being copied beforehand.
template <class Pass>
void Davavaraz::rewrite(Pass pass) {
    const Char16* before = lexer.text.data();
    pass(lexer);
    if (lexer.text.data() != before && display_text.empty()) display_text.swap(lexer.spare_text);
}

// The normalised text: display_text once a rewriting pass has exchanged it
// away, until then the working text itself.
const Text16& Davavaraz::shown_text() const { return display_text.empty() ? lexer.text : display_text; }

// After the fix-ups nothing reads the working texts or the maps again (the
// spans' text indices included): their memory goes back before painting.
void Davavaraz::release_working_texts() {
    if (display_text.empty())
        display_text.swap(lexer.text);
    release(lexer.text);
    PosMap().swap(lexer.text_map);
    release(lexer.spare_text);
    PosMap().swap(lexer.spare_map);
}

// The palette decides the size of an index; the span arrays go back once the
// styles are painted.
void Davavaraz::paint() {
    const std::size_t n = display_text.size();
    if (paint_table.narrow()) {
        char_styles.narrow.reset(new std::uint8_t[n + paint_slack]);
        paint_char_styles(lexer.tokens, lexer.overlays, paint_table, n, char_styles.narrow.get());
    } else {
        char_styles.wide.reset(new std::uint16_t[n + paint_slack]);
        paint_char_styles(lexer.tokens, lexer.overlays, paint_table, n, char_styles.wide.get());
    }
    lexer.tokens.clear();
    lexer.overlays.clear();
}

void Davavaraz::write(ByteSink& out) {
    const StylePalette& palette = paint_table.palette;
    if (char_styles.narrow)
        write_document(writer, palette, char_styles.narrow.get(), display_text.data(), display_text.size(), out);
    else
        write_document(writer, palette, char_styles.wide.get(), display_text.data(), display_text.size(), out);
}

namespace {

void check_length(std::size_t count) {
    // Every stage indexes the text with signed 32-bit positions.
    if (count > std::size_t(INT32_MAX)) throw std::length_error("text too long to colorize");
}

}  // namespace

void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteSink& out) {
    check_length(count);
    Davavaraz davavaraz(&scheme, options);
    davavaraz.colorize(count == 0 ? nullptr : text, count, out);
}

void colorize_text(Text16&& text, const ColorScheme& scheme, const Options& options, ByteSink& out) {
    check_length(text.size());
    Davavaraz davavaraz(&scheme, options);
    davavaraz.colorize(std::move(text), out);
}

void colorize_text(const Char16* text, std::size_t count, const ColorScheme& scheme, const Options& options,
                   ByteBuffer& out) {
    out.clear();
    BufferSink sink(out);
    colorize_text(text, count, scheme, options, sink);
}
