// Decoding source bytes: a byte-order mark decides, else the code pages do.
#include "io/decode.h"

#include "platform/code_page.h"

namespace {

/// UTF-16 from two bytes per unit, after the two-byte mark; an odd last byte
/// is ignored.
void decode_utf16(const unsigned char* bytes, std::size_t count, bool big_endian, Text16& text) {
    const std::size_t n = (count - 2) / 2;
    text.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned first = bytes[2 + 2 * i];
        const unsigned second = bytes[3 + 2 * i];
        text[i] = static_cast<Char16>(big_endian ? first * 256 + second : first + 256 * second);
    }
}

}  // namespace

void decode_source(const unsigned char* bytes, std::size_t count, Text16& text) {
    text.clear();
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        decode_utf16(bytes, count, false, text);
        return;
    }
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        decode_utf16(bytes, count, true, text);
        return;
    }
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        if (count == 3) return;
        convert_code_page(CodePage::utf8, bytes + 3, count - 3, text);
        if (!text.empty()) return;
        // Nothing came out: the whole input, mark included, goes the ANSI way.
    }
    if (count >= 1) {
        convert_code_page(CodePage::ansi, bytes, count, text);
        if (!text.empty()) return;
    }
    text.assign(bytes, bytes + count);
}
