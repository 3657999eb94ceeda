// Opening files on Windows: the UTF-8 name is opened through the wide call,
// so that names the ANSI code page cannot spell open too.
#include "platform/file_open.h"

#include <string>

#include "platform/utf8_win32.h"

std::FILE* open_file_for_reading(const char* path) {
    std::wstring wide;
    if (!widen_utf8(path, wide)) return nullptr;
    return ::_wfopen(wide.c_str(), L"rb");
}
