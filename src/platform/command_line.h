// What the process gets from the system around the run: its arguments, in
// the byte form the engine takes them, and standard output set up for the
// tool's messages.
#pragma once

#include <string>
#include <vector>

/// The program's arguments. On Windows they are read again from the system
/// as UTF-16 and converted to UTF-8, since the `argv` that main receives holds
/// them in the ANSI code page, which cannot spell every file name; elsewhere
/// they are main's own, unchanged.
class CommandLine {
public:
    CommandLine(int argc, char** argv);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    /// `count()` NUL-terminated strings, then a null pointer, as in main.
    char** arguments() { return pointers_.data(); }

private:
    std::vector<std::string> owned_;
    std::vector<char*> pointers_;
};

/// Standard output as the tool writes it, for as long as the object lives.
/// On Windows, line ends go out as written ("\n", the same bytes as on every
/// other system) and a console shows the UTF-8 of file names in messages; the
/// console's own code page is put back at the end. Elsewhere nothing changes.
class ConsoleOutput {
public:
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

private:
    [[maybe_unused]] unsigned previous_code_page_ = 0;  // only Windows sets it
};
