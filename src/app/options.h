// The command-line settings: RunOptions for the entry point, and the one
// process-wide HtmlOptions record that only the HTML writer reads.
#pragma once

#include "scheme/style.h"

struct RunOptions {
    bool no_logo = false;
    bool use_clipboard = false;
    /// Borrowed from the argument vector.
    const char* file_names[2] = {nullptr, nullptr};
    int file_count = 0;
    ColorScheme scheme;
};

struct HtmlOptions {
    bool html_no_spans_eol = false;
    bool html_quote_attribute = false;
    bool no_site_link = false;
};

/// Written only while the command line is parsed, before any text is
/// processed; read only by the HTML writer.
extern HtmlOptions html_options;
