// Feeds arbitrary bytes to the color-scheme loader through a file, as the
// command line does. A load may fail or end the run (the typed exit); it must
// never crash, and a loaded scheme must keep a tab size the writer can use.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scheme/scheme_file.h"
#include "scheme/style.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/scheme_file_fuzz." + std::to_string(::getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    ColorScheme scheme;
    set_default_scheme(scheme);
    try {
        if (load_color_scheme(path.c_str(), scheme) && (scheme.tab_size < 1 || scheme.tab_size > 100))
            std::abort();
    } catch (const SchemeFileExit&) {
        // The run would end here with its status; nothing to check.
    }
    return 0;
}
