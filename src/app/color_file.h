// The color-scheme files named on the command line: read, loaded over the
// run's scheme, and their messages printed.
#pragma once

#include "scheme/style.h"

/// Thrown for a color-scheme file error that ends the run at once (see
/// SchemeLoadStatus::ends_run). Its message has been printed; the entry point
/// only returns `status`, printing nothing more.
struct SchemeFileExit {
    int status;
};

/// Reads the color-scheme file `file_name` and applies it over `scheme`,
/// printing what the reader and the loader report. True when it loaded; false
/// when it could not be read, is not ASCII or does not parse, and `scheme` is
/// then unchanged: the caller reports that it could not load the file. Throws
/// SchemeFileExit{1} for the errors that end the run.
bool load_color_scheme(const char* file_name, ColorScheme& scheme);
