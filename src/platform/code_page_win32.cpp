// The code pages on Windows: the system's own conversion, for UTF-8 and for
// the ANSI code page the user's system is set to.
#include "platform/code_page.h"

#include <climits>

#include "platform/windows_api_win32.h"

void convert_code_page(CodePage page, const unsigned char* bytes, std::size_t count,
                       Text16& text) {
    text.clear();
    // The call counts in int. A larger input cannot be colorized anyway (every
    // stage indexes with 32-bit positions): yielding nothing lets the caller's
    // fallback make the text, which is then refused for its length.
    if (count == 0 || count > std::size_t(INT_MAX)) return;

    // No flags: malformed or unmappable bytes are replaced by the system's own
    // rules, and the call does not fail on them. The first call sizes the
    // text, the second fills it; a 0 from either means nothing came out.
    const UINT code_page = page == CodePage::utf8 ? CP_UTF8 : CP_ACP;
    const char* input = reinterpret_cast<const char*>(bytes);
    const int length = static_cast<int>(count);
    const int units = ::MultiByteToWideChar(code_page, 0, input, length, nullptr, 0);
    if (units <= 0) return;
    text.resize(static_cast<std::size_t>(units));
    static_assert(sizeof(Char16) == sizeof(WCHAR));
    const int written = ::MultiByteToWideChar(code_page, 0, input, length,
                                              reinterpret_cast<LPWSTR>(text.data()), units);
    if (written <= 0) {
        text.clear();
        return;
    }
    text.resize(static_cast<std::size_t>(written));
}
