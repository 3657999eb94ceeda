// UTF-8 and UTF-16 for the Windows calls: the engine holds paths and
// arguments as UTF-8, the system's wide calls take UTF-16.
#pragma once

#include <string>

/// `utf8` (NUL-terminated) as UTF-16. False when it is not valid UTF-8; such
/// a path names no file, since every name the program receives came from
/// UTF-16.
bool widen_utf8(const char* utf8, std::wstring& wide);

/// The NUL-terminated UTF-16 `wide` as UTF-8. Unpaired surrogates, which
/// UTF-8 cannot hold, come out as U+FFFD.
std::string narrow_to_utf8(const wchar_t* wide);
