// Clipboard mode, written once for every clipboard: open, take the Unicode
// text, colorize a private copy of it, empty, put the HTML, close.
#include "app/clipboard_mode.h"

#include <algorithm>

#include "io/report.h"
#include "pipeline/davavaraz.h"

namespace {

/// Closes the clipboard on every way out once it is open.
class HeldClipboard {
public:
    explicit HeldClipboard(Clipboard& clipboard) : clipboard_(clipboard) {}
    ~HeldClipboard() { clipboard_.close(); }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

private:
    Clipboard& clipboard_;
};

/// Unlocks the clipboard's text once the copy is made, or as an exception
/// from copying passes.
class LockedText {
public:
    explicit LockedText(Clipboard& clipboard) : clipboard_(clipboard) {}
    ~LockedText() { clipboard_.unlock_unicode_text(); }
    LockedText(const LockedText&) = delete;
    LockedText& operator=(const LockedText&) = delete;

private:
    Clipboard& clipboard_;
};

}  // namespace

bool colorize_clipboard(Clipboard& clipboard, ClipboardOutput output, const ClipboardColorizer& colorize) {
    std::string reason;
    switch (clipboard.open(output, reason)) {
    case ClipboardOpenStatus::opened:
        break;
    case ClipboardOpenStatus::locked:
        report_error("clippboard locked");
        return false;
    case ClipboardOpenStatus::unavailable:
        report_error(reason.c_str());
        return false;
    }
    const HeldClipboard held(clipboard);

    if (!clipboard.find_unicode_text()) {
        report_error("clipboard does not contain unicode text");
        return false;
    }
    // The text is everything before the first 0 unit. The engine works on a
    // private copy, so the clipboard's own block is held only while copying.
    Text16 text;
    {
        std::u16string_view units;
        if (!clipboard.lock_unicode_text(units)) {
            report_error("clipboard does not contain text (GlobalLock failed)");
            return false;
        }
        const LockedText locked(clipboard);
        text.assign(units.begin(), std::find(units.begin(), units.end(), u'\0'));
    }
    ByteBuffer html;
    colorize(text, html);

    if (!clipboard.empty()) {
        report_error("can't empty clipboard");
        return false;
    }
    const ClipboardPutStatus put = output == ClipboardOutput::html
                                       ? clipboard.put_html(html, std::u16string_view(text.data(), text.size()))
                                       : clipboard.put_text(html);
    switch (put) {
    case ClipboardPutStatus::put:
        return true;
    case ClipboardPutStatus::not_allocated:
        report_error("GlobalAlloc failed");
        return false;
    case ClipboardPutStatus::not_locked:
        report_error("GlobalLock failed");
        return false;
    case ClipboardPutStatus::refused:
        report_error("can't copy data to clipboard");
        return false;
    }
    return false;
}

bool colorize_clipboard(const ColorScheme& scheme, const tessor::Options& options, ClipboardOutput output) {
    const std::unique_ptr<Clipboard> clipboard = make_system_clipboard();
    return colorize_clipboard(*clipboard, output, [&](const Text16& text, ByteBuffer& html) {
        colorize_text(text.data(), text.size(), scheme, options, html);
    });
}
