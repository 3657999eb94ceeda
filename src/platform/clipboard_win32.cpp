// The clipboard in the Windows build: not reachable yet. Clipboard mode runs
// its steps all the same and ends at the first, with a message that says so.
#include "platform/clipboard.h"

namespace {

class UnavailableClipboard final : public Clipboard {
public:
    ClipboardOpenStatus open(ClipboardOutput, std::string& reason) override {
        reason = "clipboard is not available in this build";
        return ClipboardOpenStatus::unavailable;
    }
    bool find_unicode_text() override { return false; }
    bool lock_unicode_text(std::u16string_view&) override { return false; }
    void unlock_unicode_text() noexcept override {}
    bool empty() override { return false; }
    ClipboardPutStatus put_text(std::string_view) override { return ClipboardPutStatus::refused; }
    ClipboardPutStatus put_html(std::string_view, std::u16string_view) override {
        return ClipboardPutStatus::refused;
    }
    void close() noexcept override {}
};

}  // namespace

std::unique_ptr<Clipboard> make_system_clipboard() { return std::make_unique<UnavailableClipboard>(); }
