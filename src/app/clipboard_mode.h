// Clipboard mode: the text on the clipboard is colorized and replaced by the
// HTML.
#pragma once

#include <functional>

#include "html/byte_buffer.h"
#include "platform/clipboard.h"
#include "scheme/style.h"
#include "tessor/tessor.h"
#include "text16.h"

/// Colorizes the system clipboard's Unicode text and puts the HTML back, as
/// text or as HTML (`output`). On failure prints its error line and returns
/// false.
bool colorize_clipboard(const ColorScheme& scheme, const tessor::Options& options, ClipboardOutput output);

/// Turns the clipboard's text into the HTML that goes back.
using ClipboardColorizer = std::function<void(const Text16& text, ByteBuffer& html)>;

/// The mode's steps on `clipboard`, with `colorize` for the coloring. On
/// failure prints its error line and returns false; the clipboard is then
/// unchanged when the failure came before it was emptied, and empty after.
/// An exception from any step travels on, and the clipboard is unlocked and
/// closed on its way.
bool colorize_clipboard(Clipboard& clipboard, ClipboardOutput output, const ClipboardColorizer& colorize);
