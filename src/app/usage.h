// The usage text, printed when the command line names no work or holds a bad
// argument.
#pragma once

/// Prints the usage text as an error line and returns the exit status that
/// goes with it, -1.
int print_usage();
