// Loading a color-scheme file: a small text format that sets the tab size, the
// page background and the styles of named token types on top of a ColorScheme.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scheme/style.h"
#include "text16.h"

/// Thrown by the loader for the errors that end the run at once (a name defined
/// twice or copied before it is defined, a color component above 255, a bad tab
/// size, a name that is no token type). The loader has printed its message
/// already; the entry point only returns `status`, printing nothing more.
struct SchemeFileExit {
    int status;
};

/// The state of one load, shared by the grammar's actions.
struct SchemeLoadContext {
    ColorScheme* scheme;
    /// One entry per definition in the file, by name.
    std::map<std::string, TokenStyle> named_styles;
    /// The definition being parsed; attribute actions change its entry.
    std::string current_name;
    /// The color triple being parsed, component by component.
    RgbColor current_color{0, 0, 0};
};

/// Reads the file, parses it and applies its definitions to `scheme`; true on
/// success. On false the reason is printed (nothing for a file that is not
/// ASCII); the caller reports that the file could not be loaded. The tab size
/// and page background are written as they are parsed, so a failed load may
/// have changed them. Throws SchemeFileExit for the errors listed there.
bool load_color_scheme(const char* file_name, ColorScheme& scheme);

/// The file's bytes as text, one unit per byte, with every CR dropped; nothing
/// when any byte is 128 or more.
std::optional<Text16> ascii_scheme_text(const std::vector<unsigned char>& bytes);

/// The TokenType value of a scheme-file name such as "keyword". For any other
/// name prints the list of valid names and throws SchemeFileExit{1}.
int token_type_by_name(const std::string& name);

/// Copies every named style into the scheme, whole, in ascending name order.
void apply_named_styles(SchemeLoadContext& context);
