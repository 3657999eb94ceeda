// The "HTML Format" clipboard block: header, page and fragment.
#include "platform/html_format.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Each offset is written with exactly this many digits, so the header's length is fixed before any
// offset is known.
constexpr std::size_t offset_digits = 10;

constexpr std::string_view version_line = "Version:0.9\r\n";
constexpr std::string_view start_html_key = "StartHTML:";
constexpr std::string_view end_html_key = "EndHTML:";
constexpr std::string_view start_fragment_key = "StartFragment:";
constexpr std::string_view end_fragment_key = "EndFragment:";
constexpr std::string_view line_end = "\r\n";

// The page around the fragment. The comments mark where the fragment lies
// for readers that look for them instead of the offsets.
constexpr std::string_view before_fragment = "<html>\r\n<body>\r\n<!--StartFragment-->";
constexpr std::string_view after_fragment = "<!--EndFragment-->\r\n</body>\r\n</html>";

// The header's fixed length is 105 bytes: 13 for the version line, 44 for the four keys, and four
// times ten digits plus CR LF. It is also the StartHTML offset.
constexpr std::size_t header_size = version_line.size() + start_html_key.size() + end_html_key.size() +
                                    start_fragment_key.size() + end_fragment_key.size() +
                                    4 * (offset_digits + line_end.size());

// Pads with leading zeros to ten digits, so 105 becomes "0000000105". The offset must be below
// 10^10, which make_html_format checks before calling this.
void append_line(std::string& block, std::string_view key, std::size_t offset) {
    const std::string digits = std::to_string(offset);
    block += key;
    block.append(offset_digits - digits.size(), '0');
    block += digits;
    block += line_end;
}

}  // namespace

std::string make_html_format(std::string_view fragment) {
    // The largest offset is the block's length.
    constexpr std::uint64_t largest_offset = 9'999'999'999;
    // The bytes around the fragment: 105 + 36 + 36 = 177.
    constexpr std::uint64_t frame = header_size + before_fragment.size() + after_fragment.size();
    // The check subtracts from the limit in 64 bits rather than adding the fragment's size, so it
    // cannot overflow. A fragment of up to 9,999,999,822 bytes passes.
    if (std::uint64_t(fragment.size()) > largest_offset - frame)
        throw std::length_error("fragment too long for the clipboard's HTML block");

    const std::size_t start_html = header_size;
    const std::size_t start_fragment = start_html + before_fragment.size();
    const std::size_t end_fragment = start_fragment + fragment.size();
    const std::size_t end_html = end_fragment + after_fragment.size();

    std::string block;
    // end_html is the block's final length, so one reservation holds the whole block.
    block.reserve(end_html);
    block += version_line;
    append_line(block, start_html_key, start_html);
    append_line(block, end_html_key, end_html);
    append_line(block, start_fragment_key, start_fragment);
    append_line(block, end_fragment_key, end_fragment);
    block += before_fragment;
    block += fragment;
    block += after_fragment;
    return block;
}
