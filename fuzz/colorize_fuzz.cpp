// Feeds arbitrary bytes through decoding and the whole pipeline, as a program
// embedding the engine calls it, once with each grammar (classic and modern
// syntax), and checks the promise every caller relies on: the HTML is pure
// 7-bit ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tessor/tessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tessor::ColorScheme scheme = tessor::default_scheme();
    const std::u16string text = tessor::decode_source(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const bool modern_syntax : {false, true}) {
        tessor::Options options;
        options.modern_syntax = modern_syntax;
        const std::string html = tessor::colorize_html(text, scheme, options);
        for (const char c : html)
            if (static_cast<unsigned char>(c) >= 128) std::abort();
    }
    return 0;
}
