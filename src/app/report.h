// The tool's messages that more than one place prints. Everything goes to
// standard output; the tool writes nothing to standard error.
#pragma once

/// Prints "error: <message>" and a line end.
void report_error(const char* message);

/// Prints the usage text as an error line and returns the exit status that
/// goes with it, -1.
int print_usage();
