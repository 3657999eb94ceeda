// File mode: read the source file, decode it to UTF-16, colorize it and write
// the HTML to the result file.
#pragma once

#include "scheme/style.h"
#include "tessor/tessor.h"

/// Colorizes the file `input_path` into `output_path`: reads the input, opens
/// the result (see ResultFile), colorizes, writes, commits. The input is read
/// and closed before the output is opened, so the two paths may be the same.
/// On failure prints its error line and returns false; an existing output
/// file is then left as it was, and no temporary file remains. Throws
/// std::length_error for a text too long for the pipeline's 32-bit positions.
bool colorize_file(const char* input_path, const char* output_path, const ColorScheme& scheme,
                   const tessor::Options& options);
