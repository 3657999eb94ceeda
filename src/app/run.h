// The tool's entry point behind main: arguments in, exit status out.
#pragma once

/// Parses the command line, runs one mode and returns the exit status.
int run_tool(int argc, char** argv);
