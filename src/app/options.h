// The command-line settings of one run.
#pragma once

#include "scheme/style.h"
#include "tessor/tessor.h"

struct RunOptions {
    bool no_logo = false;
    bool use_clipboard = false;
    /// The HTML goes on the clipboard as HTML rather than as text.
    bool rich_clipboard = false;
    /// Borrowed from the argument vector.
    const char* file_names[2] = {nullptr, nullptr};
    int file_count = 0;
    ColorScheme scheme;
    /// The switches handed to the engine with the text.
    tessor::Options engine;
};
