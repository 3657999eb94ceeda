// Arguments and standard output on POSIX systems: taken as they are.
#include "platform/command_line.h"

CommandLine::CommandLine(int argc, char** argv) : pointers_(argv, argv + argc) {
    pointers_.push_back(nullptr);
}

ConsoleOutput::ConsoleOutput() = default;

ConsoleOutput::~ConsoleOutput() = default;
