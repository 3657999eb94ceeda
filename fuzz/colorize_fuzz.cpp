// Feeds arbitrary bytes through decoding and the whole pipeline, and checks the
// promise every caller relies on: the HTML is pure 7-bit ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "io/decode.h"
#include "html/byte_buffer.h"
#include "pipeline/davavaraz.h"
#include "scheme/style.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ColorScheme scheme = [] {
        ColorScheme s;
        set_default_scheme(s);
        return s;
    }();
    Text16 text;
    if (size > 0) decode_source(data, size, text);
    ByteBuffer out;
    Davavaraz d(&scheme);
    d.colorize(text.data(), text.size(), out);
    for (unsigned char c : out)
        if (c >= 128) std::abort();
    return 0;
}
