// The clipboard in the Windows build: the system's clipboard through its own
// calls, one call (or two) per step of the mode.
//
// 1. open: OpenClipboard with no owner window; the clipboard stays ours, and
//    shut to other programs, until close().
// 2. find: GetClipboardData(CF_UNICODETEXT). The system offers Unicode text
//    for 8-bit text put by another program too.
// 3, 4. lock: GlobalLock of that block, which stays the clipboard's; the view
//    ends where the block ends, so a text put without its terminating 0
//    is never read past. unlock: GlobalUnlock.
// 6. empty: EmptyClipboard, at once.
// 7 to 10: GlobalAlloc(GMEM_MOVEABLE) of the bytes and a 0 byte, GlobalLock,
//    copy, GlobalUnlock, SetClipboardData(CF_TEXT). The block is ours, and
//    freed on every way out, until SetClipboardData has taken it.
//    As HTML: the same for the registered "HTML Format" block and for the
//    source as CF_UNICODETEXT, so that a word processor pastes colored code
//    and a plain editor the code itself.
#include "platform/clipboard.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/html_format.h"

#include "platform/windows_api_win32.h"

namespace {

/// A global memory block of ours, freed with its owner unless the clipboard
/// has taken it.
class OwnedBlock {
public:
    OwnedBlock() = default;
    ~OwnedBlock() {
        if (handle_ != nullptr) ::GlobalFree(handle_);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;

    HGLOBAL get() const { return handle_; }

    /// Steps 7 to 9: a movable block holding `size` bytes of `data` and
    /// `zero_bytes` 0 bytes after them.
    ClipboardPutStatus fill(const void* data, std::size_t size, std::size_t zero_bytes) {
        if (size > SIZE_MAX - zero_bytes) return ClipboardPutStatus::not_allocated;
        handle_ = ::GlobalAlloc(GMEM_MOVEABLE, size + zero_bytes);
        if (handle_ == nullptr) return ClipboardPutStatus::not_allocated;
        void* bytes = ::GlobalLock(handle_);
        if (bytes == nullptr) return ClipboardPutStatus::not_locked;
        if (size > 0) std::memcpy(bytes, data, size);
        std::memset(static_cast<char*>(bytes) + size, 0, zero_bytes);
        ::GlobalUnlock(handle_);
        return ClipboardPutStatus::put;
    }

    /// Step 10: hands the block to the open clipboard as `format`. Once that
    /// succeeds the block is the clipboard's.
    bool give_to_clipboard(UINT format) {
        if (::SetClipboardData(format, handle_) == nullptr) return false;
        handle_ = nullptr;
        return true;
    }

private:
    HGLOBAL handle_ = nullptr;
};

class SystemClipboard final : public Clipboard {
public:
    ClipboardOpenStatus open(ClipboardOutput output, std::string& reason) override {
        if (output == ClipboardOutput::html) {
            // Registered names are the same number in every program of the
            // session; registering a name twice is no error.
            html_format_ = ::RegisterClipboardFormatW(L"HTML Format");
            if (html_format_ == 0) {
                reason = "can't register the clipboard format \"HTML Format\"";
                return ClipboardOpenStatus::unavailable;
            }
        }
        if (!::OpenClipboard(nullptr)) return ClipboardOpenStatus::locked;
        open_ = true;
        return ClipboardOpenStatus::opened;
    }

    bool find_unicode_text() override {
        text_ = ::GetClipboardData(CF_UNICODETEXT);
        return text_ != nullptr;
    }

    bool lock_unicode_text(std::u16string_view& units) override {
        const void* data = ::GlobalLock(text_);
        if (data == nullptr) return false;
        // The block may be larger than the text, and a program may have put
        // the text without its terminating 0: the mode looks for the 0 only
        // as far as the block goes. A size the system cannot tell is no text
        // to be had.
        const SIZE_T size = ::GlobalSize(text_);
        if (size == 0) {
            ::GlobalUnlock(text_);
            return false;
        }
        locked_ = true;
        static_assert(sizeof(char16_t) == sizeof(WCHAR));
        units = std::u16string_view(static_cast<const char16_t*>(data), size / sizeof(char16_t));
        return true;
    }

    void unlock_unicode_text() noexcept override {
        if (locked_) ::GlobalUnlock(text_);
        locked_ = false;
    }

    bool empty() override { return ::EmptyClipboard() != 0; }

    ClipboardPutStatus put_text(std::string_view bytes) override {
        OwnedBlock block;
        const ClipboardPutStatus filled = block.fill(bytes.data(), bytes.size(), 1);
        if (filled != ClipboardPutStatus::put) return filled;
        return block.give_to_clipboard(CF_TEXT) ? ClipboardPutStatus::put : ClipboardPutStatus::refused;
    }

    ClipboardPutStatus put_html(std::string_view html, std::u16string_view source) override {
        // Both blocks are made before either is put, so that a failure to
        // make one leaves the clipboard as empty as the mode left it.
        const std::string block_bytes = make_html_format(html);
        OwnedBlock html_block;
        ClipboardPutStatus filled = html_block.fill(block_bytes.data(), block_bytes.size(), 1);
        if (filled != ClipboardPutStatus::put) return filled;
        OwnedBlock text_block;
        filled = text_block.fill(source.data(), source.size() * sizeof(char16_t), sizeof(char16_t));
        if (filled != ClipboardPutStatus::put) return filled;

        if (!html_block.give_to_clipboard(html_format_)) return ClipboardPutStatus::refused;
        if (!text_block.give_to_clipboard(CF_UNICODETEXT)) {
            // The HTML alone would paste as code in a word processor and as
            // nothing in an editor: a failed run leaves the clipboard empty.
            ::EmptyClipboard();
            return ClipboardPutStatus::refused;
        }
        return ClipboardPutStatus::put;
    }

    void close() noexcept override {
        unlock_unicode_text();
        if (open_) ::CloseClipboard();
        open_ = false;
    }

private:
    UINT html_format_ = 0;
    bool open_ = false;
    HANDLE text_ = nullptr;
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<Clipboard> make_system_clipboard() { return std::make_unique<SystemClipboard>(); }
