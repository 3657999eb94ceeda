// Loading a color-scheme file into a ColorScheme.
#pragma once

#include "scheme/style.h"

/// Reads the color-scheme file at `path` and applies it to `scheme`. Returns
/// false, after printing its own messages if any, when the file cannot be
/// read or parsed; the caller then ends the run with status 1.
bool load_color_scheme(const char* path, ColorScheme& scheme);
