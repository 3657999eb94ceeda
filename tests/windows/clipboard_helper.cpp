// A helper of the Windows test run (scripts/windows_test.sh): puts text on the
// clipboard as an editor would and reads back what the tool left there, as a
// word processor or an editor would, each as a short process of its own. It
// uses the system's calls directly, none of the tool's code.
//
//   clipboard_helper put-unicode FILE
//       the UTF-8 text of FILE (any bytes, a 0 byte too) as CF_UNICODETEXT
//   clipboard_helper put-other      data of a private format only, no text
//   clipboard_helper clear          nothing at all on the clipboard
//   clipboard_helper get-text OUT   the CF_TEXT bytes before the 0 byte
//   clipboard_helper get-html OUT   the "HTML Format" bytes before the 0 byte
//   clipboard_helper get-unicode OUT  the CF_UNICODETEXT text, as UTF-8
//   clipboard_helper formats OUT    the formats on the clipboard, one a line
//   clipboard_helper hold READY STOP [open]
//       keeps the session's desktop, and so the clipboard's content, alive
//       (with "open": holds the clipboard open too) from the moment it
//       creates the file READY until the file STOP appears (10 minutes at
//       most)
//
// A get fails when the format is missing or its block has no 0 terminator.
// Exit status 0 on success, 1 with a message on standard error otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

const wchar_t private_format_name[] = L"TessorDavavaraz test data";

int fail(const std::string& message) {
    std::fprintf(stderr, "clipboard_helper: %s (error %lu)\n", message.c_str(), ::GetLastError());
    return 1;
}

bool read_file(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_file(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::wstring from_utf8(const std::string& bytes) {
    if (bytes.empty()) return std::wstring();
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(units > 0 ? units : 0), L'\0');
    if (units > 0) ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), text.data(), units);
    return text;
}

std::string to_utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

/// The clipboard, open while this lives.
class OpenClipboardGuard {
public:
    OpenClipboardGuard() : open_(::OpenClipboard(nullptr) != 0) {}
    ~OpenClipboardGuard() {
        if (open_) ::CloseClipboard();
    }
    OpenClipboardGuard(const OpenClipboardGuard&) = delete;
    OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
    bool open() const { return open_; }

private:
    bool open_;
};

/// Empties the clipboard and puts `size` bytes as `format`, when given.
int put(UINT format, const void* data, std::size_t size) {
    OpenClipboardGuard clipboard;
    if (!clipboard.open()) return fail("can't open the clipboard");
    if (!::EmptyClipboard()) return fail("can't empty the clipboard");
    if (format == 0) return 0;
    const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size == 0 ? 1 : size);
    if (block == nullptr) return fail("GlobalAlloc failed");
    void* bytes = ::GlobalLock(block);
    if (bytes == nullptr) {
        ::GlobalFree(block);
        return fail("GlobalLock failed");
    }
    if (size > 0) std::memcpy(bytes, data, size);
    ::GlobalUnlock(block);
    if (::SetClipboardData(format, block) == nullptr) {
        ::GlobalFree(block);
        return fail("SetClipboardData failed");
    }
    return 0;
}

/// The bytes of `format` before its terminator of `unit` bytes, looked for
/// within the block only.
int get(UINT format, std::size_t unit, std::string& bytes) {
    OpenClipboardGuard clipboard;
    if (!clipboard.open()) return fail("can't open the clipboard");
    const HANDLE block = ::GetClipboardData(format);
    if (block == nullptr) return fail("no such format on the clipboard");
    const char* data = static_cast<const char*>(::GlobalLock(block));
    if (data == nullptr) return fail("GlobalLock failed");
    const std::size_t size = ::GlobalSize(block);
    std::size_t end = 0;
    while (end + unit <= size && std::memcmp(data + end, "\0\0", unit) != 0) end += unit;
    const bool terminated = end + unit <= size;
    bytes.assign(data, end);
    ::GlobalUnlock(block);
    if (!terminated) return fail("the block has no terminating 0");
    return 0;
}

std::string format_name(UINT format) {
    switch (format) {
    case CF_TEXT: return "CF_TEXT";
    case CF_BITMAP: return "CF_BITMAP";
    case CF_OEMTEXT: return "CF_OEMTEXT";
    case CF_DIB: return "CF_DIB";
    case CF_UNICODETEXT: return "CF_UNICODETEXT";
    case CF_LOCALE: return "CF_LOCALE";
    case CF_DIBV5: return "CF_DIBV5";
    default: break;
    }
    wchar_t name[256];
    const int length = ::GetClipboardFormatNameW(format, name, 256);
    if (length > 0) return to_utf8(std::wstring(name, std::size_t(length)));
    return "format " + std::to_string(format);
}

int wait_for_stop(const char* ready, const char* stop) {
    if (!write_file(ready, "ready\n")) return fail("can't write the ready file");
    for (int waited = 0; waited < 10 * 60 * 20; ++waited) {
        if (::GetFileAttributesA(stop) != INVALID_FILE_ATTRIBUTES) return 0;
        ::Sleep(50);
    }
    return fail("no stop file within 10 minutes");
}

int hold(const char* ready, const char* stop, bool keep_open) {
    // A window of the desktop ties this process to it: the desktop, with the
    // clipboard's content, lasts while a process uses it.
    ::GetDesktopWindow();
    if (!keep_open) return wait_for_stop(ready, stop);
    // Held by a window of its own, as an editor holds it: Wine lets another
    // opener without a window in while one without a window holds it.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window == nullptr) return fail("can't create a window");
    if (!::OpenClipboard(window)) return fail("can't open the clipboard");
    const int status = wait_for_stop(ready, stop);
    ::CloseClipboard();
    ::DestroyWindow(window);
    return status;
}

int usage() {
    std::fprintf(stderr,
                 "usage: clipboard_helper put-unicode FILE | put-other | clear |\n"
                 "       get-text OUT | get-html OUT | get-unicode OUT | formats OUT | hold READY STOP [open]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];

    if (command == "put-unicode" && argc == 3) {
        std::string bytes;
        if (!read_file(argv[2], bytes)) return fail(std::string("can't read ") + argv[2]);
        // With its terminating 0 unit: Wine puts one in place of the last
        // unit of a text without it.
        const std::wstring block = from_utf8(bytes) + L'\0';
        return put(CF_UNICODETEXT, block.data(), block.size() * sizeof(wchar_t));
    }
    if (command == "put-other" && argc == 2) {
        const UINT format = ::RegisterClipboardFormatW(private_format_name);
        if (format == 0) return fail("can't register a format");
        const char data[] = "not text";
        return put(format, data, sizeof data);
    }
    if (command == "clear" && argc == 2) return put(0, nullptr, 0);

    if ((command == "get-text" || command == "get-html" || command == "get-unicode") && argc == 3) {
        std::string bytes;
        int status = 0;
        if (command == "get-text") {
            status = get(CF_TEXT, 1, bytes);
        } else if (command == "get-html") {
            const UINT format = ::RegisterClipboardFormatW(L"HTML Format");
            if (format == 0) return fail("can't register HTML Format");
            status = get(format, 1, bytes);
        } else {
            status = get(CF_UNICODETEXT, sizeof(wchar_t), bytes);
            bytes = to_utf8(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2));
        }
        if (status != 0) return status;
        return write_file(argv[2], bytes) ? 0 : fail(std::string("can't write ") + argv[2]);
    }
    if (command == "formats" && argc == 3) {
        std::string names;
        {
            OpenClipboardGuard clipboard;
            if (!clipboard.open()) return fail("can't open the clipboard");
            for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format))
                names += format_name(format) + "\n";
        }
        return write_file(argv[2], names) ? 0 : fail(std::string("can't write ") + argv[2]);
    }
    if (command == "hold" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "open") == 0)))
        return hold(argv[2], argv[3], argc == 5);
    return usage();
}
