// Arguments and standard output on Windows: the UTF-16 command line turned
// into UTF-8, and a console that shows UTF-8.
#include "platform/command_line.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/utf8_win32.h"

#include "platform/windows_api_win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

CommandLine::CommandLine(int argc, char** argv) {
    int wide_count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wide_count);
    if (wide != nullptr) {
        owned_.reserve(static_cast<std::size_t>(wide_count));
        for (int i = 0; i < wide_count; ++i) owned_.push_back(narrow_to_utf8(wide[i]));
        ::LocalFree(wide);
        for (std::string& arg : owned_) pointers_.push_back(arg.data());
    } else {
        // Not expected; main's own arguments are still better than none.
        pointers_.assign(argv, argv + argc);
    }
    pointers_.push_back(nullptr);
}

ConsoleOutput::ConsoleOutput() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    // Only a console has a code page to set; a file or pipe takes the bytes.
    DWORD mode = 0;
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        previous_code_page_ = ::GetConsoleOutputCP();
        if (previous_code_page_ == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8))
            previous_code_page_ = 0;
    }
}

ConsoleOutput::~ConsoleOutput() {
    std::fflush(stdout);
    // The console outlives the program: the shell that started it gets its
    // own code page back.
    if (previous_code_page_ != 0) ::SetConsoleOutputCP(previous_code_page_);
}
