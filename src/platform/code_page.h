// Conversion of 8-bit text to the engine's UTF-16 through the platform's code
// pages. Both conversions are lenient: malformed or unmappable bytes become
// replacement characters, never an error.
#pragma once

#include <cstddef>

#include "text16.h"

/// The two code pages the source decoder uses: UTF-8 and the system's 8-bit
/// ("ANSI") code page.
enum class CodePage { utf8, ansi };

/// Replaces the content of `text` with `bytes` [0, count) converted from `page`.
/// An empty `text` afterwards means the conversion yielded nothing (a platform
/// may refuse an input it cannot size); callers then fall back to one unit per
/// byte. Units beyond U+FFFF come out as surrogate pairs.
void convert_code_page(CodePage page, const unsigned char* bytes, std::size_t count, Text16& text);
