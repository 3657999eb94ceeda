// The system clipboard as clipboard mode uses it: one operation per step of
// the mode, in the order the mode calls them, so that the mode is written once
// and every backend (the Windows clipboard calls, the desktop's helper
// programs elsewhere, a test double) keeps the same messages and leaves the
// clipboard in the same state after each failure.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text16.h"

/// What the mode puts back: the HTML as 8-bit text, which pastes as markup,
/// or as HTML, which a word processor or a rich editor pastes as colored code.
enum class ClipboardOutput { text, html };

enum class ClipboardOpenStatus {
    opened,
    /// Another program holds the clipboard, or does not answer in time.
    locked,
    /// There is no clipboard to reach: no display, no helper program, or a
    /// build without one. The caller prints the reason it was given.
    unavailable,
};

/// How putting the output ended. The three failures keep their own messages
/// on every backend: a backend reports the one nearest to what went wrong.
enum class ClipboardPutStatus {
    put,
    /// No room could be had for the output (an allocation, a spool file).
    not_allocated,
    /// The room was had but could not be filled.
    not_locked,
    /// The clipboard, or the program serving it, did not take the output.
    refused,
};

/// One run's use of the clipboard. Between a successful open() and close()
/// the mode calls, at most once each and in this order: find_unicode_text,
/// lock_unicode_text, unlock_unicode_text, empty, then put_text or put_html.
/// It stops at the first failure, and calls close() on every way out once
/// open() has succeeded, an exception included. Only open() and close() may
/// be called on a clipboard that the mode does not hold.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    /// Step 1: takes the clipboard for this process. `output` is what will be
    /// put back, so that a backend that cannot put it says so before anything
    /// changes. On `unavailable`, `reason` holds one line saying what is
    /// missing (and what to install), printed as the error message.
    virtual ClipboardOpenStatus open(ClipboardOutput output, std::string& reason) = 0;

    /// Step 2: true when the clipboard holds Unicode text, even empty text.
    /// Anything else on it (an image, nothing at all) gives false.
    virtual bool find_unicode_text() = 0;

    /// Step 3: makes the text found in step 2 readable and points `units` at
    /// it until unlock_unicode_text(). The units may run past the text's end
    /// (a terminating 0 unit and whatever follows it in the block); the mode
    /// cuts them at the first 0 unit. False when the text cannot be had.
    virtual bool lock_unicode_text(std::u16string_view& units) = 0;
    /// Step 4: ends the view that lock_unicode_text gave. Never throws.
    virtual void unlock_unicode_text() noexcept = 0;

    /// Step 6: removes the clipboard's content, so that what is put next is
    /// all it holds. If nothing is put after it, the clipboard is left empty
    /// when it is closed. False when it cannot be emptied; the old content
    /// then stays.
    virtual bool empty() = 0;

    /// Steps 7 to 10: puts `bytes` as the clipboard's 8-bit text. The bytes
    /// carry no terminator; a format that needs one (the Windows text
    /// formats end in a 0 byte) gets it from the backend.
    virtual ClipboardPutStatus put_text(std::string_view bytes) = 0;
    /// Steps 7 to 10 for ClipboardOutput::html: puts `html` (7-bit ASCII) as
    /// HTML. `source` is the text it was made from, for a backend that can
    /// offer it beside the HTML to programs that paste plain text.
    virtual ClipboardPutStatus put_html(std::string_view html, std::u16string_view source) = 0;

    /// Step 11: gives the clipboard back to other programs. Never throws.
    virtual void close() noexcept = 0;
};

/// The clipboard of the system the program runs on: on Windows the system's
/// clipboard, elsewhere the desktop's CLIPBOARD selection through the helper
/// programs of Wayland (wl-paste, wl-copy) or X11 (xclip, else xsel).
std::unique_ptr<Clipboard> make_system_clipboard();
