// The block that Windows programs exchange HTML in on the clipboard (the
// registered format "HTML Format"): a header of byte offsets, then a small
// page around the fragment. Word processors and mail programs read the
// offsets to find what to paste. Built here without any system call, so that
// the same code is tested on every system.
#pragma once

#include <string>
#include <string_view>

/// The block for `fragment` (UTF-8; the tool's fragments are 7-bit ASCII),
/// without the terminating 0 byte that the clipboard's copy gets. Its header
/// lines, each ended by CR LF (the values shown for an 86-byte fragment):
///
///     Version:0.9
///     StartHTML:0000000105       offset of "<html>"
///     EndHTML:0000000263         the block's length
///     StartFragment:0000000141   offset of the fragment's first byte
///     EndFragment:0000000227     offset just past its last byte
///
/// then "<html>", "<body>", "<!--StartFragment-->", the fragment unchanged,
/// "<!--EndFragment-->", "</body>", "</html>". Every offset counts bytes from
/// the block's start and has ten digits, zero-padded, so the header's length
/// does not depend on the values. Throws std::length_error for a fragment
/// whose offsets would need more digits (about 9.3 GB).
std::string make_html_format(std::string_view fragment);
