// Opening files on Windows: the UTF-8 name is opened through the wide call,
// so that names the ANSI code page cannot spell open too.
#include "platform/file_open.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <string>

#include "platform/utf8_win32.h"

#include "platform/windows_api_win32.h"

InputFile open_file_for_reading(const char* path) {
    std::wstring wide;
    if (!widen_utf8(path, wide) || wide.empty()) return {InputFileStatus::not_opened, nullptr};
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {InputFileStatus::directory, nullptr};

    // Opening does not wait here, not even for a named pipe (only
    // WaitNamedPipe would); what was opened is then asked what it is, and
    // only a file on a disk is read. The sharing is what fopen allows.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {InputFileStatus::not_opened, nullptr};
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        // A pipe, the console, NUL or a serial port.
        ::CloseHandle(handle);
        return {InputFileStatus::no_size, nullptr};
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return {InputFileStatus::not_opened, nullptr};
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (file == nullptr) {
        ::_close(fd);  // closes the handle too
        return {InputFileStatus::not_opened, nullptr};
    }
    return {InputFileStatus::opened, file};
}
