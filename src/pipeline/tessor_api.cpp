// The public functions of include/tessor/tessor.h: each is the engine function
// the command line itself calls, with values in and out.
#include "tessor/tessor.h"

#include "html/byte_buffer.h"
#include "io/decode.h"
#include "pipeline/davavaraz.h"
#include "scheme/scheme_file.h"
#include "scheme/style.h"
#include "text16.h"

namespace tessor {

ColorScheme default_scheme() {
    ColorScheme scheme;
    set_default_scheme(scheme);
    return scheme;
}

bool load_color_scheme(std::string_view text, ColorScheme& scheme, std::string& messages) {
    return load_scheme_text(text, scheme, messages) == SchemeLoadStatus::loaded;
}

std::u16string decode_source(std::string_view bytes) {
    Text16 text;
    if (!bytes.empty()) ::decode_source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text);
    return std::u16string(text.begin(), text.end());
}

std::string colorize_html(std::u16string_view text, const ColorScheme& scheme, const Options& options) {
    ByteBuffer out;
    colorize_text(text.data(), text.size(), scheme, options, out);
    return out;
}

}  // namespace tessor
