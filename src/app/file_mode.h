// File mode: read the source file, decode it to UTF-16, colorize it and write
// the HTML to the result file.
#pragma once

#include <cstddef>
#include <vector>

#include "scheme/style.h"
#include "text16.h"

/// Reads the whole file at `path` (handed to the platform unchanged) into
/// `bytes`. On failure prints its error line and returns false; `bytes` is
/// then unspecified. Also the reader of color-scheme files.
bool read_file_bytes(const char* path, std::vector<unsigned char>& bytes);

/// Replaces `text` with the decoded `bytes` [0, count). A leading UTF-16 or
/// UTF-8 byte-order mark chooses the encoding and is dropped; other input is
/// read in the ANSI code page. Never fails; unpaired surrogates and 0 units
/// are kept as they come.
void decode_source(const unsigned char* bytes, std::size_t count, Text16& text);

/// Colorizes the file `input_path` into `output_path`. The input is read and
/// closed, and the whole text colorized, before the output is touched, so the
/// two paths may be the same. On failure prints its error line and returns
/// false; an existing output file is then left as it was. Throws
/// std::length_error for a text too long for the pipeline's 32-bit positions.
bool colorize_file(const char* input_path, const char* output_path, const ColorScheme& scheme);
