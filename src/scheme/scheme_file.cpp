// The color-scheme file: its grammar, the actions that fill the named styles
// while it is parsed, and the load that applies them.
//
// A file is
//   [tab statement] [background statement] definition {definition}
// with white space, line ends and comments between statements and between the
// tokens of a statement; a statement ends at a line end or ";" (before that
// only blanks, tabs and comments). Choices are ordered and repetitions never
// give back, so what a file means follows from the order of the alternatives
// below. Actions fire as soon as their part matches and are never undone:
// a statement that fails later has already changed the context (and may have
// ended the load).
//
// Nothing here reads a file or prints: the messages a load produces go back to
// the caller in a string, byte for byte what the command line prints.
#include "scheme/scheme_file.h"

#include <cstdint>
#include <string>
#include <utility>

#include "parse/combinators.h"

namespace {

// The names a file may define, in the order the error message lists them.
struct NamedType {
    std::string_view name;
    int type;
};
constexpr NamedType token_type_table[] = {
    {"punct", punct},           {"keyword", keyword},       {"id", id},
    {"directive", directive},   {"number", number},         {"char_lit", char_lit},
    {"string_lit", string_lit}, {"other", other},           {"header_name", header_name},
    {"comment", comment},       {"trigraph", trigraph},     {"esq_seq", esq_seq},
    {"bslash_ln", bslash_ln},   {"ucn", ucn},               {"num_suffix", num_suffix},
    {"num_prefix", num_prefix}, {"num_exponent", num_exponent},
};

// Thrown by an action after its message, and caught by the load: the rest of
// the text is not looked at.
struct LoadEnded {};

[[noreturn]] void end_load(SchemeLoadContext& cx, const std::string& message) {
    cx.messages += message;
    throw LoadEnded{};
}

// The grammar only hands over ASCII, so each unit is one byte of the name.
std::string byte_string(const Char16* begin, const Char16* end) {
    std::string s;
    for (const Char16* p = begin; p != end; ++p) s += char(*p);
    return s;
}

// Decimal digits read as strtol reads them: a value beyond the int range
// saturates at its largest value.
std::int32_t read_number(const Char16* begin, const Char16* end) {
    constexpr std::int64_t limit = 2147483647;
    std::int64_t value = 0;
    for (const Char16* p = begin; p != end; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > limit) return std::int32_t(limit);
    }
    return std::int32_t(value);
}

// The actions. Each is a function of the context and the matched text, bound
// to the load's context by `on` below.

template <std::uint8_t RgbColor::*component>
void set_component(SchemeLoadContext& cx, const Char16* begin, const Char16* end) {
    std::int32_t value = read_number(begin, end);
    if (value > 255)
        end_load(cx, "error during parsing color options: color component should be in 0-255 range (got " +
                         std::to_string(value) + ")");
    cx.current_color.*component = std::uint8_t(value);
}

// 0 is refused with the rest: tab expansion divides by the tab size.
void set_tab_size(SchemeLoadContext& cx, const Char16* begin, const Char16* end) {
    std::int32_t value = read_number(begin, end);
    if (value > 100 || value == 0) end_load(cx, "error during parsing color options: invalid tab size");
    cx.scheme->tab_size = value;
}

void set_background(SchemeLoadContext& cx, const Char16*, const Char16*) {
    cx.scheme->page_background = cx.current_color;
}

void define_name(SchemeLoadContext& cx, const Char16* begin, const Char16* end) {
    std::string name = byte_string(begin, end);
    if (cx.named_styles.contains(name))
        end_load(cx, "error during parsing color options: color name '" + name + "' alredy defined");
    cx.named_styles[name] = blank_style;
    cx.current_name = std::move(name);
}

void set_fg(SchemeLoadContext& cx, const Char16*, const Char16*) {
    TokenStyle& style = cx.named_styles[cx.current_name];
    style.color = cx.current_color;
    style.has_color = true;
}

void set_bg(SchemeLoadContext& cx, const Char16*, const Char16*) {
    TokenStyle& style = cx.named_styles[cx.current_name];
    style.background = cx.current_color;
    style.has_background = true;
}

void set_italic(SchemeLoadContext& cx, const Char16*, const Char16*) {
    cx.named_styles[cx.current_name].italic = true;
}

void set_bold(SchemeLoadContext& cx, const Char16*, const Char16*) {
    cx.named_styles[cx.current_name].bold = true;
}

// Copies the source's style as it is now; later changes to either name do not
// carry over.
void copy_style(SchemeLoadContext& cx, const Char16* begin, const Char16* end) {
    std::string name = byte_string(begin, end);
    auto source = cx.named_styles.find(name);
    if (source == cx.named_styles.end())
        end_load(cx, "error during parsing color options: color name '" + name + "' not defined");
    TokenStyle copy = source->second;
    cx.named_styles[cx.current_name] = copy;
}

// An action of the grammar: `fn` bound to the load's context.
template <void (*fn)(SchemeLoadContext&, const Char16*, const Char16*)>
struct on {
    SchemeLoadContext* cx;
    void operator()(const Char16* begin, const Char16* end) const { fn(*cx, begin, end); }
};

// The rules, bottom up. Rules refer to the rules above them by address, so the
// object can be neither copied nor moved; it lives for one load.
struct SchemeGrammar {
    explicit SchemeGrammar(SchemeLoadContext& cx);
    SchemeGrammar(const SchemeGrammar&) = delete;
    SchemeGrammar& operator=(const SchemeGrammar&) = delete;

    CRule comment;
    CRule ws;
    CRule number;
    CRule name;
    CRule color;
    CRule statement_end;
    CRule fg;
    CRule bg;
    CRule attribute;
    CRule definition;
    CRule tab_statement;
    CRule background_statement;
    CRule top;
};

// clang-format off
SchemeGrammar::SchemeGrammar(SchemeLoadContext& cx)
    // "/*" up to and including "*/" or to the end; "//" up to the line end.
    : comment(H{u"/*"} >> until(J{}, H{u"*/"} | K{})
            | H{u"//"} >> *(J{} - B{u'\n'} - K{})),
      ws(*(B{u' '} | B{u'\t'} | B{u'\n'} | comment)),
      number(E{u'0', u'9'} >> *E{u'0', u'9'}),
      name((E{u'a', u'z'} | B{u'_'}) >> *(E{u'a', u'z'} | B{u'_'})),
      color(B{u'('} >> ws >> act(number, on<set_component<&RgbColor::r>>{&cx})
            >> ws >> B{u','} >> ws >> act(number, on<set_component<&RgbColor::g>>{&cx})
            >> ws >> B{u','} >> ws >> act(number, on<set_component<&RgbColor::b>>{&cx})
            >> ws >> B{u')'}),
      // Only blanks, tabs and comments before the end: a block comment left
      // open here runs to the end of the text, so the statement fails.
      statement_end(*(B{u' '} | B{u'\t'} | comment) >> (B{u'\n'} | B{u';'})),
      fg(H{u"fg"} >> ws >> color),
      bg(H{u"bg"} >> ws >> color),
      // Tried before a copy's source name, so 'keyword = id' takes the "i" as
      // an attribute and then fails on the "d".
      attribute(act(fg, on<set_fg>{&cx})
              | act(bg, on<set_bg>{&cx})
              | act(B{u'i'}, on<set_italic>{&cx})
              | act(B{u'b'}, on<set_bold>{&cx})),
      definition(ws >> act(name, on<define_name>{&cx}) >> ws >> B{u'='} >> ws
                 >> (attribute >> *(ws >> B{u','} >> ws >> attribute)
                   | act(name, on<copy_style>{&cx}))
                 >> statement_end),
      tab_statement(H{u"tab_size"} >> ws >> B{u'='} >> ws >> act(number, on<set_tab_size>{&cx})
                    >> statement_end),
      background_statement(H{u"background_color"} >> ws >> B{u'='} >> ws
                           >> act(color, on<set_background>{&cx}) >> statement_end),
      // One sequence: when no definition parses the whole rule fails and
      // leaves the position at the start of the text; otherwise it stops
      // after the white space that follows the last good statement.
      top(ws >> opt(tab_statement) >> ws >> opt(background_statement) >> ws
          >> (ws >> definition >> *(ws >> definition))
          >> ws) {}
// clang-format on

int line_of(const Char16* begin, const Char16* stop) {
    int line = 1;
    for (const Char16* p = begin; p != stop; ++p)
        if (*p == u'\n') ++line;
    return line;
}

}  // namespace

std::optional<Text16> ascii_scheme_text(std::string_view bytes) {
    Text16 text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 128) return std::nullopt;
        if (byte != '\r') text.push_back(Char16(byte));
    }
    return text;
}

int token_type_by_name(std::string_view name) {
    for (const NamedType& entry : token_type_table)
        if (name == entry.name) return entry.type;
    return -1;
}

bool apply_named_styles(SchemeLoadContext& context) {
    for (const auto& [name, style] : context.named_styles) {
        const int type = token_type_by_name(name);
        if (type < 0) {
            context.messages += "can't find '" + name + "' in tokens type, should be one of:\n";
            for (const NamedType& entry : token_type_table) {
                context.messages += entry.name;
                context.messages += '\n';
            }
            return false;
        }
        context.scheme->styles[type] = style;
    }
    return true;
}

SchemeLoadStatus load_scheme_text(std::string_view bytes, ColorScheme& scheme, std::string& messages) {
    messages.clear();
    std::optional<Text16> text = ascii_scheme_text(bytes);
    if (!text) return SchemeLoadStatus::failed;

    // The actions write into a copy, which replaces the scheme only when the
    // whole text has loaded.
    ColorScheme loaded = scheme;
    SchemeLoadContext context{&loaded, {}, {}, {0, 0, 0}, {}};
    SchemeGrammar grammar(context);
    const Char16* begin = text->data();
    ScanRange range{begin, begin + text->size()};
    try {
        if (!grammar.top.parse(range) || range.cur != range.end) {
            messages = "\n\ncan't parse options file, stopped at line " + std::to_string(line_of(begin, range.cur)) +
                       "\n";
            return SchemeLoadStatus::failed;
        }
    } catch (const LoadEnded&) {
        messages = std::move(context.messages);
        return SchemeLoadStatus::ends_run;
    }
    if (!apply_named_styles(context)) {
        messages = std::move(context.messages);
        return SchemeLoadStatus::ends_run;
    }
    scheme = loaded;
    return SchemeLoadStatus::loaded;
}
