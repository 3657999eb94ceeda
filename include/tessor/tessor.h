// TessorDavavaraz as a library: C and C++ source text in, a colored HTML
// fragment out. This is the one header a program that embeds the engine
// includes; it needs nothing but the standard library (C++17 or later).
//
//     std::u16string text = tessor::decode_source(file_bytes);
//     std::string html = tessor::colorize_html(text, tessor::default_scheme());
//
// The functions are what the command-line tool itself runs, so they give the
// same bytes. Values go in and come out; nothing is set up beforehand, and
// nothing is read from or written to the process (no files, no console). Any
// number of threads may call them at once, with different schemes and
// options. The records are plain, with public fields: a program may read and
// change a ColorScheme as it likes before handing it in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessor {

/// The classes a character can belong to; a ColorScheme holds one style per
/// value. Values up to `newline` classify whole tokens. From 10 on they mark
/// parts of tokens, and comments, and their style is laid over the token's:
/// the colors they set replace the token's, italic and bold add to it. 10 has
/// no name and nothing produces it; 9 and 10 have no name in a scheme file.
enum TokenType : std::int32_t {
    punct = 0,
    keyword = 1,
    id = 2,
    directive = 3,
    number = 4,
    char_lit = 5,
    string_lit = 6,
    other = 7,
    header_name = 8,
    newline = 9,
    comment = 11,
    trigraph = 12,
    esq_seq = 13,
    bslash_ln = 14,
    ucn = 15,
    num_suffix = 16,
    num_prefix = 17,
    num_exponent = 18,
};

/// The number of style slots in a ColorScheme, one per TokenType value.
inline constexpr int token_type_count = 19;

struct RgbColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

constexpr bool operator==(RgbColor a, RgbColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
constexpr bool operator!=(RgbColor a, RgbColor b) { return !(a == b); }

/// How the characters of one token type are written. A value-initialised
/// style sets nothing. The text color of a style without one is still written
/// as its `color` bytes, which are white unless changed.
struct TokenStyle {
    bool has_color = false;
    RgbColor color{255, 255, 255};
    bool has_background = false;
    RgbColor background{0, 0, 0};
    bool italic = false;
    bool bold = false;
};

/// One style per token type, indexed by TokenType, the page background and
/// the tab width in columns. A value-initialised scheme is blank: every style
/// sets nothing, the page is black and the tab width 0 (a tab is then written
/// as one space). default_scheme() is the built-in one.
struct ColorScheme {
    TokenStyle styles[token_type_count];
    RgbColor page_background{0, 0, 0};
    std::int32_t tab_size = 0;
};

/// The switches of one colorize, all off by default.
struct Options {
    /// Close every tag before a line end and open it again after it, so that
    /// no tag spans two lines.
    bool html_no_spans_eol = false;
    /// Quote the color attributes: <font color="blue"> for <font color=blue>.
    bool html_quote_attribute = false;
    /// Leave out the row with the link to the project page.
    bool no_site_link = false;
    /// Lex by the rules of C++23 and C23: no trigraphs; raw string literals;
    /// the u8, u and U prefixes; digit separators, binary literals and
    /// hexadecimal floating literals without a point; user-defined literal
    /// suffixes; the newer keywords; import and module; header names after
    /// #include_next, #import, #embed, __has_include( and __has_embed(; <=>.
    bool modern_syntax = false;
};

/// The built-in scheme: a light gray page, tab width 4, and a style for every
/// token type that has a name.
ColorScheme default_scheme();

/// Applies the text of one color-scheme file over `scheme`: the tab width,
/// the page background and the styles it names. True when it loaded. On
/// failure returns false and leaves `scheme` as it was. `messages` is replaced
/// with what the command-line tool prints for the outcome (before its own
/// "can't load options from" line, where it prints one): empty on success and
/// for a text that holds a byte beyond ASCII.
bool load_color_scheme(std::string_view text, ColorScheme& scheme, std::string& messages);

/// Source file bytes as UTF-16, decoded as the tool reads a file: a UTF-16
/// (either byte order) or UTF-8 byte-order mark decides and is dropped; bytes
/// without one are read in the system's 8-bit code page, or, on a system that
/// has none, as UTF-8 when they are valid UTF-8 and else as Windows-1252.
/// Never fails: malformed UTF-8 becomes U+FFFD, and an odd last byte of
/// UTF-16 is dropped.
std::u16string decode_source(std::string_view bytes);

/// The HTML fragment for `text`: byte for byte what the tool writes into the
/// result file for a source file holding that text. 7-bit ASCII throughout.
/// Throws std::length_error for a text of 2^31 units or more, and
/// std::bad_alloc when memory runs out.
std::string colorize_html(std::u16string_view text, const ColorScheme& scheme, const Options& options = {});

}  // namespace tessor
