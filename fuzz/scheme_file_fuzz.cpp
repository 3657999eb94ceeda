// Feeds arbitrary bytes to the color-scheme loader. A load may succeed, fail
// or end the run; it must never crash, a loaded scheme must keep a tab size
// the writer can use, and a load that does not succeed must leave the scheme
// exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "scheme/scheme_file.h"
#include "scheme/style.h"

namespace {

// Field by field: the scheme has padding bytes after the page background.
bool same_scheme(const ColorScheme& a, const ColorScheme& b) {
    return std::memcmp(a.styles, b.styles, sizeof a.styles) == 0 && a.page_background == b.page_background &&
           a.tab_size == b.tab_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ColorScheme before;
    set_default_scheme(before);
    ColorScheme scheme = before;
    std::string messages;
    const SchemeLoadStatus status =
        load_scheme_text(std::string_view(reinterpret_cast<const char*>(data), size), scheme, messages);
    if (status == SchemeLoadStatus::loaded) {
        if (scheme.tab_size < 1 || scheme.tab_size > 100 || !messages.empty()) std::abort();
    } else if (!same_scheme(scheme, before)) {
        std::abort();
    }
    return 0;
}
