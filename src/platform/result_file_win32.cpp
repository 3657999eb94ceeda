// The result file on Windows: a temporary file beside the target, marked to
// be deleted when closed until it is complete, written, flushed to the disk
// and moved over the target in one step.
#include "platform/result_file.h"

#include <string>

#include "platform/utf8_win32.h"

#include "platform/windows_api_win32.h"

namespace {

/// Closes a file handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    /// Gives the handle up without closing it.
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }
    /// Closes now; false when closing failed (the last buffered bytes may
    /// not have been written).
    bool close() {
        if (!valid()) return true;
        const bool ok = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

/// Writes all bytes, in pieces that a DWORD can count.
bool write_all(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size < 0x40000000u ? DWORD(size) : DWORD(0x40000000u);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

/// The path up to and with its last separator ("\", "/" or a drive's ":"),
/// so that a name appended to it lands in the same directory.
std::wstring directory_prefix(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

/// A new, empty file beside `target`, created exclusively, open for writing
/// and for deletion; its path goes to `temp_path`.
HANDLE create_temporary_beside(const std::wstring& target, std::wstring& temp_path) {
    const std::wstring prefix = directory_prefix(target) + L".tessor-" +
                                std::to_wstring(::GetCurrentProcessId()) + L"-";
    const ULONGLONG start = ::GetTickCount64();
    for (ULONGLONG attempt = 0; attempt < 100; ++attempt) {
        temp_path = prefix + std::to_wstring(start + attempt) + L".tmp";
        const HANDLE file = ::CreateFileW(temp_path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

/// The path the open `file` really has, symbolic links resolved; empty when
/// the system cannot tell.
std::wstring final_path_of(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length, L'\0');  // too small: `length` includes the terminator
    }
    return std::wstring();
}

/// Marks `file` to be deleted once its last handle is closed, or clears the
/// mark; needs DELETE access.
bool set_delete_on_close(HANDLE file, bool delete_it) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = delete_it ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

}  // namespace

struct ResultFile::State {
    Handle file{INVALID_HANDLE_VALUE};
    /// The file being written, while it exists; empty when writing in place.
    std::wstring temp_path;
    std::wstring target;
    /// The temporary file is marked to be deleted when closed.
    bool marked = false;

    /// Closes and removes what was written.
    void give_up() {
        file.close();
        if (!temp_path.empty()) ::DeleteFileW(temp_path.c_str());
        temp_path.clear();
    }

    /// A new file beside `target_path`, marked to be deleted when closed, so
    /// that the system removes it however the process ends before commit().
    bool create_temporary(const std::wstring& target_path) {
        target = target_path;
        const HANDLE created = create_temporary_beside(target, temp_path);
        if (created == INVALID_HANDLE_VALUE) {
            temp_path.clear();
            return false;
        }
        file.reset(created);
        // Best effort: where the mark cannot be set, the destructor still
        // removes the file on every way out that runs code.
        marked = set_delete_on_close(file.get(), true);
        return true;
    }
};

ResultFile::ResultFile() : state_(std::make_unique<State>()) {}

ResultFile::~ResultFile() { state_->give_up(); }

bool ResultFile::open(const char* path) {
    State& s = *state_;
    std::wstring wide;
    if (s.file.valid() || !widen_utf8(path, wide) || wide.empty()) return false;

    // What is at the path now decides the way. Opening it for writing changes
    // nothing, and fails as writing would (a directory, a read-only file, a
    // file another program holds locked): then nothing is touched.
    Handle existing(::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
        // Nothing there yet, or no such directory: the temporary file's
        // creation tells which.
        return s.create_temporary(wide);
    }

    if (::GetFileType(existing.get()) != FILE_TYPE_DISK) {
        // A console, NUL, a pipe or a serial port cannot be replaced: it
        // takes the bytes as they come, as from any other writer.
        s.file.reset(existing.release());
        return true;
    }

    // A symbolic link is followed: its target is replaced and the link stays.
    std::wstring target = final_path_of(existing.get());
    if (target.empty()) target = wide;
    existing.close();
    return s.create_temporary(target);
}

bool ResultFile::write(const char* data, std::size_t size) {
    State& s = *state_;
    if (!s.file.valid()) return false;
    if (!write_all(s.file.get(), data, size)) {
        s.give_up();
        return false;
    }
    return true;
}

bool ResultFile::commit() {
    State& s = *state_;
    if (!s.file.valid()) return false;
    if (s.temp_path.empty()) return s.file.close();

    bool ok = ::FlushFileBuffers(s.file.get()) != 0;
    // The mark comes off only now: a process that ends between this and the
    // move leaves at worst a complete file behind, never a partial one.
    if (ok && s.marked && !set_delete_on_close(s.file.get(), false)) ok = false;
    if (!s.file.close()) ok = false;
    // WRITE_THROUGH: the call returns once the move is on the disk too.
    if (ok && !::MoveFileExW(s.temp_path.c_str(), s.target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = false;
    if (!ok) {
        s.give_up();
        return false;
    }
    s.temp_path.clear();
    return true;
}
