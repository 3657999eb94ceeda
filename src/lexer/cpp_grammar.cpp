// The C and C++ token grammar, composed from the combinator library and run
// once over the lexed text. Map of what follows, in priority order:
//
//   top         *( *skip_rule >> token_rule )
//
//   skip_rule   ' ' | TAB | LF [newline] | block comment [comment] | line comment [comment]
//
//   token_rule  header_name_rule                                    [header_name]
//             | string_literal_rule                                 [string_lit]
//             | char_literal_rule                                   [char_lit]
//             | decimal_float_rule | hex_float_rule | integer_rule  [number]
//             | identifier_rule                                     [id]
//             | punctuator_list                                     [punct]
//             | any one character                                   [other]
//
// A name in brackets is the span type recorded over what its part matched.
// Each token alternative but the last stands behind a first-character test
// (lexer/first_char.h) that only saves the attempts bound to fail, and the
// punctuator list is tried only in the part that starts with the next unit.
// The grammar is also built without those shortcuts (lex_source<false>), to
// show on any text that they change nothing.
// Actions fire as soon as their part matches and are never taken back: the
// overlay spans inside a token come before its main span, and parts recorded
// inside an alternative that fails later stay recorded.
#include "lexer/cpp_grammar.h"

#include "lexer/first_char.h"
#include "parse/combinators.h"
#include "parse/leaves.h"
#include "parse/rule.h"

namespace c {

const Char16* const punctuator_list[punctuator_count] = {
    u"%:%:", u"...", u">>=", u"<<=", u"->*", u"%:", u"::", u"-=", u"##", u".*",
    u">=",   u"<:",  u":>",  u"<%",  u"%>",  u"+=", u"*=", u"/=", u"%=", u"^=",
    u"&=",   u"|=",  u"<<",  u">>",  u"==",  u"!=", u"<=", u"&&", u"||", u"++",
    u"--",   u"->",  u"<",   u">",   u"{",   u"|",  u"}",  u"[",  u"]",  u"#",
    u"(",    u";",   u":",   u"?",   u".",   u"-",  u"*",  u"/",  u"%",  u"+",
    u"^",    u"&",   u")",   u"~",   u",",   u"!",  u"=",
};

}  // namespace c

namespace {

constexpr Char16 tab = u'\t';
constexpr Char16 lf = u'\n';

// clang-format off

// Small pieces, shared by several rules.
constexpr auto digit  = E{u'0', u'9'};
constexpr auto digits = digit >> *digit;
constexpr auto octal  = E{u'0', u'7'};
constexpr auto hex    = E{u'0', u'9'} | E{u'a', u'f'} | E{u'A', u'F'};
constexpr auto hexes  = hex >> *hex;
constexpr auto hex4   = hex >> hex >> hex >> hex;
constexpr auto sign   = B{u'+'} | B{u'-'};
// The integer suffixes of two or more letters, tried before the one-letter ones.
constexpr auto six    = H{u"ll"} | H{u"LL"} | H{u"i64"} | H{u"i32"} | H{u"i16"} | H{u"i8"};
constexpr auto id_start = E{u'a', u'z'} | E{u'A', u'Z'} | B{u'_'} | B{u'$'};

// The action recording one span type.
c::tt record(LexerState* lx, TokenType type) { return c::tt{lx, type}; }

// A string or character literal: the two rules differ only in the quote `q`;
// `stop` holds LF and `q`, the characters that end the body.
auto literal_expr(LexerState* lx, Char16 q, const Char16* stop) {
    return opt(B{u'L'} | B{u'S'}) >> B{q}
        >> *( act(H{u"\\u"} >> hex4 | H{u"\\U"} >> hex4 >> hex4, record(lx, ucn))   // ucn
            | act(B{u'\\'} >> ( G{u"'\"\\?abfnrtv"}
                              | B{u'x'} >> hexes
                              | octal >> opt(octal) >> opt(octal) ), record(lx, esq_seq))  // esq_seq
            | (J{} - G{stop}) )
        // A backslash that starts no escape was taken as a plain character above.
        >> ( B{q}
           | ahead(B{lf})   // unterminated: the literal ends before its line feed
           | K{} );
}

// A header name runs into its line feed when it is not closed on its line: the
// LF is recorded as a newline span here, before the header_name span that
// covers it too.
auto header_name_expr(LexerState* lx) {
    return cond( B{u'"'} >> until(J{}, K{} | B{u'"'} | act(B{lf}, record(lx, newline)))
               | B{u'<'} >> until(J{}, K{} | B{u'>'} | act(B{lf}, record(lx, newline))),
                c::prev_is_h_directive_t{lx});
}

// The exponent of a decimal floating literal. When no digit follows the
// letter, the num_exponent span stays although the number ends before it.
auto exponent_expr(LexerState* lx) {
    return act(G{u"eE"}, record(lx, num_exponent)) >> opt(sign) >> digits;
}

auto decimal_float_expr(LexerState* lx) {
    return ( digits >> exponent_expr(lx)
           | ( opt(digits) >> B{u'.'} >> digits
             | digits >> B{u'.'} ) >> opt(exponent_expr(lx)) )
        >> opt(act(G{u"flFL"}, record(lx, num_suffix)));
}

// "0x" is recorded as soon as it matches; when no hex fraction follows, the
// integer rule records it a second time, and before a letter that is no hex
// digit the number ends up being "0" with both num_prefix spans kept.
auto hex_float_expr(LexerState* lx) {
    const auto binary_exponent = act(G{u"pP"}, record(lx, num_exponent)) >> opt(sign) >> digits;
    return act(B{u'0'} >> G{u"xX"}, record(lx, num_prefix))
        >> ( opt(hexes) >> B{u'.'} >> hexes
           | hexes >> B{u'.'} )
        >> binary_exponent
        >> opt(act(G{u"flFL"}, record(lx, num_suffix)));
}

// An octal literal's '0' is recorded only once an octal digit follows it, so a
// lone '0' gets no prefix span. Only a lower-case 'b' makes a binary prefix.
auto integer_expr(LexerState* lx) {
    return ( E{u'1', u'9'} >> *digit
           | act(B{u'0'} >> G{u"xX"}, record(lx, num_prefix)) >> hexes                 // num_prefix
           | act(H{u"0b"}, record(lx, num_prefix)) >> (G{u"01"} >> *G{u"01"})         // num_prefix
           | ( act_if_next(B{u'0'}, record(lx, num_prefix), octal >> *octal)           // num_prefix
             | B{u'0'} ) )
        >> opt(act( six >> opt(G{u"Uu"})
                  | G{u"Uu"} >> opt(six | G{u"Ll"})
                  | G{u"Ll"} >> opt(G{u"Uu"}), record(lx, num_suffix)));
}

/// The six rule objects. The top expression refers to some of them by address,
/// so the object is neither copyable nor movable.
struct CppRules {
    CRule header_name_rule;
    CRule string_literal_rule;
    CRule char_literal_rule;
    CRule decimal_float_rule;
    CRule hex_float_rule;
    CRule integer_rule;

    explicit CppRules(LexerState* lx)
        : header_name_rule(header_name_expr(lx)),
          string_literal_rule(literal_expr(lx, u'"', u"\n\"")),
          char_literal_rule(literal_expr(lx, u'\'', u"\n'")),
          decimal_float_rule(decimal_float_expr(lx)),
          hex_float_rule(hex_float_expr(lx)),
          integer_rule(integer_expr(lx)) {}
    CppRules(const CppRules&) = delete;
    CppRules& operator=(const CppRules&) = delete;
};

// A block comment that is never closed runs to the end of the text; '/*/'
// does not close itself. A line comment stops before its line feed, and a
// spliced line feed is gone before lexing, so the comment goes on through it.
auto skip_rule(LexerState* lx) {
    return B{u' '}                                                                  // no span
         | B{tab}                                                                   // no span
         | act(B{lf}, record(lx, newline))                                          // newline
         | ( act(H{u"/*"} >> until(J{}, H{u"*/"} | K{}), record(lx, comment))       // comment
           | act(H{u"//"} >> *(J{} - B{lf} - K{}), record(lx, comment)) );          // comment
}

// The first units with which each token alternative can begin: in front of an
// alternative, a guard with its set only skips attempts that would fail
// without recording anything (every part that records consumes at least the
// unit the set tests).
constexpr FirstChars header_name_first = FirstChars{}.add(u"\"<");
constexpr FirstChars string_first      = FirstChars{}.add(u"LS\"");
constexpr FirstChars char_first        = FirstChars{}.add(u"LS'");
constexpr FirstChars number_first      = FirstChars{}.add(u'0', u'9').add(u'.');
constexpr FirstChars identifier_first  = FirstChars{}.add(u'a', u'z').add(u'A', u'Z').add(u"_$");
static_assert(c::punctuator_count <= FirstCharStringList::max_entries);

// `p` behind the guard for `first`, or `p` alone in the grammar without guards.
template <bool guarded, class P>
auto guard_if(const FirstChars& first, const P& p) {
    if constexpr (guarded) return guard(first, p);
    else return p;
}

// The punctuator list, split by first unit in the guarded grammar.
template <bool guarded>
auto punctuators() {
    if constexpr (guarded) return FirstCharStringList(c::punctuator_list, c::punctuator_count);
    else return StringListParser{c::punctuator_list, c::punctuator_count};
}

// The first alternative that matches wins: a header name only while an include
// directive has just been seen; 'L' and 'S' start a literal only right before
// its quote; the number rules before the identifier so that no word starts
// with a digit; the punctuators before the one-character fallback.
template <bool guarded>
auto token_rule(CppRules& rules, LexerState* lx) {
    const auto identifier_rule = id_start >> *(digit | id_start);
    return guard_if<guarded>(header_name_first, act(rules.header_name_rule, record(lx, header_name)))     // header_name
         | guard_if<guarded>(string_first, act(rules.string_literal_rule, record(lx, string_lit)))         // string_lit
         | guard_if<guarded>(char_first, act(rules.char_literal_rule, record(lx, char_lit)))               // char_lit
         | guard_if<guarded>(number_first, act(rules.decimal_float_rule | rules.hex_float_rule | rules.integer_rule,
                                               record(lx, number)))                                        // number
         | guard_if<guarded>(identifier_first, act(identifier_rule, record(lx, id)))                       // id
         | act(punctuators<guarded>(), record(lx, punct))                                                  // punct
         | act(J{}, record(lx, other));                                                                    // other
}

// clang-format on

}  // namespace

template <bool first_char_guards>
void lex_source(LexerState& lexer) {
    const Text16& text = lexer.text;
    lexer.tokens.reserve(text.size() / 5);
    lexer.overlays.reserve(text.size() / 20);
    lexer.last_identifier = -1;
    lexer.include_context = false;

    CppRules rules(&lexer);
    // The top: skip what needs skipping, then one token, until no token is left.
    const auto top = *(*skip_rule(&lexer) >> token_rule<first_char_guards>(rules, &lexer));
    parse_text(text.data(), text.data() + text.size(), top);
}

template void lex_source<true>(LexerState& lexer);
template void lex_source<false>(LexerState& lexer);
