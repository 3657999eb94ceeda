// Source bytes to the engine's UTF-16: the byte-order marks, UTF-8 and the
// ANSI code page.
#pragma once

#include <cstddef>

#include "text16.h"

/// Replaces `text` with the decoded `bytes` [0, count). A leading UTF-16 or
/// UTF-8 byte-order mark chooses the encoding and is dropped; other input is
/// read in the ANSI code page. Never fails; unpaired surrogates and 0 units
/// are kept as they come.
void decode_source(const unsigned char* bytes, std::size_t count, Text16& text);
