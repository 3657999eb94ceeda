// The color-scheme file: a small text format that sets the tab size, the page
// background and the styles of named token types on top of a ColorScheme.
// The loader works on the file's bytes and hands its messages back; reading
// the file and printing are the caller's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "scheme/style.h"
#include "text16.h"

/// How a load ended.
enum class SchemeLoadStatus {
    loaded,
    /// The text is not ASCII or does not parse; the command line goes on to
    /// report that the file could not be loaded.
    failed,
    /// A value or name no scheme can take: a name defined twice or copied
    /// before it is defined, a color component above 255, a tab size outside
    /// 1 to 100, a name that is no token type. The command line ends the run
    /// at once with status 1, printing nothing after the loader's message.
    ends_run,
};

/// The state of one load, shared by the grammar's actions.
struct SchemeLoadContext {
    /// The scheme being changed.
    ColorScheme* scheme;
    /// One entry per definition in the file, by name.
    std::map<std::string, TokenStyle> named_styles;
    /// The definition being parsed; attribute actions change its entry.
    std::string current_name;
    /// The color triple being parsed, component by component.
    RgbColor current_color{0, 0, 0};
    /// What the load has to report, in the order found.
    std::string messages;
};

/// Applies the text of one color-scheme file, given as its bytes, over
/// `scheme`. Only a load that succeeds changes `scheme`; whatever the outcome,
/// `messages` is replaced with exactly what the command line prints for it
/// before its own line, if any: nothing on success or for a text that is not
/// ASCII.
SchemeLoadStatus load_scheme_text(std::string_view bytes, ColorScheme& scheme, std::string& messages);

/// The file's bytes as text, one unit per byte, with every CR dropped; nothing
/// when any byte is 128 or more.
std::optional<Text16> ascii_scheme_text(std::string_view bytes);

/// The TokenType value of a scheme-file name such as "keyword", or -1 for any
/// other name.
int token_type_by_name(std::string_view name);

/// Copies every named style into the scheme, whole, in ascending name order.
/// At the first name that is no token type it stops, adds the message listing
/// the valid names to `context.messages` and returns false.
bool apply_named_styles(SchemeLoadContext& context);
