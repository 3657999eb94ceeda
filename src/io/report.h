// The error line: every error the tool reports for itself is one such line on
// standard output. The tool writes nothing to standard error.
#pragma once

/// Prints "error: <message>" and a line end.
void report_error(const char* message);
