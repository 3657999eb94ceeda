// Placeholders for the stages not built yet: the least that keeps the text
// flowing from input to output. Each goes away when its stage lands.
#include "pipeline/davavaraz.h"

void Davavaraz::normalize_newlines(const Char16* source, std::size_t count) {
    if (count == 0) return;
    text.assign(source, source + count);
    text_map.clear();
}

void Davavaraz::replace_trigraphs() {}
void Davavaraz::remove_line_splices() {}
void Davavaraz::lex_source() {}
