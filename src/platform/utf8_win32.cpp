// UTF-8 and UTF-16 through the system's own conversions.
#include "platform/utf8_win32.h"

#include "platform/windows_api_win32.h"

// Returns false and leaves `wide` untouched when the sizing call fails; a failure in the second
// call returns false after `wide` has already been resized.
bool widen_utf8(const char* utf8, std::wstring& wide) {
    // -1: the length includes the terminator, so even "" sizes to 1.
    const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (units <= 0) return false;
    wide.assign(static_cast<std::size_t>(units), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), units) != units)
        return false;
    // Drops the terminator the sizing count included, so "abc" sizes to 4 units and ends as 3.
    wide.pop_back();
    return true;
}

std::string narrow_to_utf8(const wchar_t* wide) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // A failed conversion returns an empty string, the same result an empty input gives after its
    // terminator is dropped.
    if (bytes <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    if (::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr) != bytes)
        return std::string();
    utf8.pop_back();
    return utf8;
}
