// Colors one C or C++ source file with the TessorDavavaraz engine and writes
// the HTML fragment to a file, as the tool's file mode does:
//
//     embed SOURCE OUTPUT [SCHEME]
//
// SCHEME, if given, is a color-scheme file applied over the built-in scheme.
#include <tessor/tessor.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool read_file(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: embed SOURCE OUTPUT [SCHEME]\n";
        return 2;
    }
    tessor::ColorScheme scheme = tessor::default_scheme();
    std::string bytes;
    if (argc == 4) {
        std::string messages;
        if (!read_file(argv[3], bytes) || !tessor::load_color_scheme(bytes, scheme, messages)) {
            std::cerr << messages << "can't load the color scheme " << argv[3] << "\n";
            return 1;
        }
    }
    if (!read_file(argv[1], bytes)) {
        std::cerr << "can't read " << argv[1] << "\n";
        return 1;
    }

    tessor::Options options;  // every switch off, as on a bare command line
    const std::u16string text = tessor::decode_source(bytes);
    const std::string html = tessor::colorize_html(text, scheme, options);

    std::ofstream out(argv[2], std::ios::binary);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    if (!out.flush()) {
        std::cerr << "can't write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
