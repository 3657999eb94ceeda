// Placeholders for the stages not built yet: the least that keeps the text
// flowing from input to output. Each goes away when its stage lands.
#include "html/document_writer.h"
#include "pipeline/davavaraz.h"

void Davavaraz::fix_up_tokens() {}

void Davavaraz::paint_styles() { char_styles.resize(display_text.size(), blank_style); }

void write_document(HtmlWriter&, std::vector<TokenStyle>&, const Text16& text, ByteBuffer& out) {
    out.clear();
    for (Char16 u : text) out += u < 128 ? char(u) : '?';
}
