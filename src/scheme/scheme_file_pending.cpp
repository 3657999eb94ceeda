// PLACEHOLDER until the color-scheme file parser lands: it reads the file, so
// that a missing or unreadable file fails with the reader's message, and then
// rejects every file, since nothing can be parsed yet.
#include "scheme/scheme_file.h"

#include <vector>

#include "app/file_mode.h"

bool load_color_scheme(const char* path, ColorScheme&) {
    std::vector<unsigned char> bytes;
    read_file_bytes(path, bytes);
    return false;
}
