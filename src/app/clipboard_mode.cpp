// Clipboard mode where no clipboard can be reached: the mode exists so that
// the command line behaves the same everywhere, and reports that it cannot run.
#include "app/clipboard_mode.h"

#include "io/report.h"

bool colorize_clipboard(const ColorScheme&, const tessor::Options&) {
    report_error("clipboard is not available on this platform");
    return false;
}
