// The tool's entry point behind main: arguments in, exit status out.
#pragma once

#include <optional>

#include "app/options.h"

/// Parses the command line, runs one mode and returns the exit status.
int run_tool(int argc, char** argv);

/// Reads the arguments after argv[0] into `options`, loading each color-scheme
/// file over `options.scheme` as it is met. When an argument ends the run (an
/// unknown option, a third file name, a scheme file that fails) it prints why
/// and returns the exit status; otherwise nothing. Throws SchemeFileExit for a
/// scheme file error that ends the run at once.
std::optional<int> read_arguments(int argc, char** argv, RunOptions& options);
