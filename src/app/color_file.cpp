// Color-scheme files for the command line: the engine's loader on the bytes
// of the file, its messages on standard output.
#include "app/color_file.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "io/read_file.h"
#include "scheme/scheme_file.h"

bool load_color_scheme(const char* file_name, ColorScheme& scheme) {
    std::vector<unsigned char> bytes;
    if (!read_file_bytes(file_name, bytes)) return false;
    std::string messages;
    const SchemeLoadStatus status = load_scheme_text(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scheme, messages);
    std::fwrite(messages.data(), 1, messages.size(), stdout);
    if (status == SchemeLoadStatus::ends_run) throw SchemeFileExit{1};
    return status == SchemeLoadStatus::loaded;
}
