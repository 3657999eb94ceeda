// Clipboard mode: the text on the clipboard is colorized and replaced by the
// HTML.
#pragma once

#include "scheme/style.h"
#include "tessor/tessor.h"

/// Colorizes the clipboard's Unicode text and puts the HTML back. On failure
/// prints its error line and returns false.
bool colorize_clipboard(const ColorScheme& scheme, const tessor::Options& options);
