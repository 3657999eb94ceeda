// The C and C++ token grammars, composed from the combinator library and run
// once over the lexed text: the classic one, and the modern one for C++23 and
// C23. Map of what follows, in priority order:
//
//   top         *( *skip_rule >> token_rule )          (modern: modern_token_rule)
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
//   modern_token_rule
//               header_name_rule                                    [header_name]
//             | raw_string_literal_rule                             [string_lit]
//             | string_literal_rule                                 [string_lit]
//             | char_literal_rule                                   [char_lit]
//             | ( decimal_float_rule | hex_float_rule | integer_rule )
//               >> opt(identifier_rule [num_suffix])                [number]
//             | identifier_rule                                     [id]
//             | modern_punctuator_list                              [punct]
//             | any one character                                   [other]
//
// A name in brackets is the span type recorded over what its part matched.
// Both grammars are built from the same pieces; where modern syntax differs
// (literal prefixes and suffixes, digit separators, binary and hexadecimal
// floating literals) a piece takes the syntax as a template argument, and the
// classic form is then exactly what it always was.
// Each token alternative but the last stands behind a first-character test
// (lexer/first_char.h) that only saves the attempts bound to fail, and the
// punctuator list is tried only in the part that starts with the next unit.
// Each grammar is also built without those shortcuts (lex_source<false>,
// lex_modern_source<false>), to show on any text that they change nothing.
// Actions fire as soon as their part matches and are never taken back: the
// overlay spans inside a token come before its main span, and parts recorded
// inside an alternative that fails later stay recorded.
#include "lexer/cpp_grammar.h"

#include "lexer/first_char.h"
#include "lexer/raw_string.h"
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

const Char16* const modern_punctuator_list[modern_punctuator_count] = {
    u"%:%:", u"...", u">>=", u"<<=", u"->*", u"<=>", u"%:", u"::", u"-=", u"##",
    u".*",   u">=",  u"<:",  u":>",  u"<%",  u"%>",  u"+=", u"*=", u"/=", u"%=",
    u"^=",   u"&=",  u"|=",  u"<<",  u">>",  u"==",  u"!=", u"<=", u"&&", u"||",
    u"++",   u"--",  u"->",  u"<",   u">",   u"{",   u"|",  u"}",  u"[",  u"]",
    u"#",    u"(",   u";",   u":",   u"?",   u".",   u"-",  u"*",  u"/",  u"%",
    u"+",    u"^",   u"&",   u")",   u"~",   u",",   u"!",  u"=",
};

}  // namespace c

namespace {

constexpr Char16 tab = u'\t';
constexpr Char16 lf = u'\n';

constexpr Syntax classic = Syntax::classic;
constexpr Syntax modern = Syntax::modern;

// clang-format off

// Small pieces, shared by several rules.
constexpr auto digit  = E{u'0', u'9'};
constexpr auto octal  = E{u'0', u'7'};
constexpr auto hex    = E{u'0', u'9'} | E{u'a', u'f'} | E{u'A', u'F'};
constexpr auto hex4   = hex >> hex >> hex >> hex;
constexpr auto sign   = B{u'+'} | B{u'-'};
// The integer suffixes of two or more letters, tried before the one-letter ones.
constexpr auto six    = H{u"ll"} | H{u"LL"} | H{u"i64"} | H{u"i32"} | H{u"i16"} | H{u"i8"};
constexpr auto id_start = E{u'a', u'z'} | E{u'A', u'Z'} | B{u'_'} | B{u'$'};
constexpr auto identifier = id_start >> *(digit | id_start);

// What may follow the first digit `d` of a run of digits. In modern syntax an
// apostrophe continues the run only when a digit of the same run follows it
// (1'000, 0x7F'FF, 0'7); anywhere else it ends the number and, as in classic
// syntax, opens a character literal.
template <Syntax syntax, class Digit>
constexpr auto next_digit(Digit d) {
    if constexpr (syntax == modern) return d | B{u'\''} >> d;
    else return d;
}

// One or more digits `d`.
template <Syntax syntax, class Digit>
constexpr auto run_of(Digit d) {
    return d >> *next_digit<syntax>(d);
}

template <Syntax syntax> constexpr auto digits = run_of<syntax>(digit);
template <Syntax syntax> constexpr auto hexes  = run_of<syntax>(hex);

// The action recording one span type, and the same by the modern rules (which
// differ for words and punctuators only).
c::tt record(LexerState* lx, TokenType type) { return c::tt{lx, type}; }
c::modern_tt record_modern(LexerState* lx, TokenType type) { return c::modern_tt{lx, type}; }

// A string or character literal: the two rules differ only in the quote `q`;
// `stop` holds LF and `q`, the characters that end the body. Modern syntax
// adds the prefixes u8, u and U, and takes an identifier right after the
// closing quote into the literal (a user-defined suffix: "abc"s, 'x'_c).
// Escapes are the same in both, without digit separators.
template <Syntax syntax>
auto literal_expr(LexerState* lx, Char16 q, const Char16* stop) {
    const auto body =
        *( act(H{u"\\u"} >> hex4 | H{u"\\U"} >> hex4 >> hex4, record(lx, ucn))            // ucn
         | act(B{u'\\'} >> ( G{u"'\"\\?abfnrtv"}
                           | B{u'x'} >> hexes<classic>
                           | octal >> opt(octal) >> opt(octal) ), record(lx, esq_seq))  // esq_seq
         | (J{} - G{stop}) );
        // A backslash that starts no escape was taken as a plain character above.
    if constexpr (syntax == modern)
        return opt(H{u"u8"} | B{u'u'} | B{u'U'} | B{u'L'} | B{u'S'}) >> B{q} >> body
            >> ( B{q} >> opt(identifier)
               | ahead(B{lf})   // unterminated: the literal ends before its line feed
               | K{} );
    else
        return opt(B{u'L'} | B{u'S'}) >> B{q} >> body
            >> ( B{q}
               | ahead(B{lf})   // unterminated: the literal ends before its line feed
               | K{} );
}

// Modern syntax: a raw string literal. The prefix, the R and the opening quote
// are matched in the lexed text; the rest is read as written (lexer/raw_string.h).
// A malformed opening fails here, and the prefix and R become an identifier.
auto raw_string_expr(LexerState* lx, const Text16* written) {
    return opt(H{u"u8"} | B{u'u'} | B{u'U'} | B{u'L'}) >> B{u'R'} >> B{u'"'}
        >> RawStringRest{lx, written}
        >> opt(identifier);   // after an unterminated literal there is nothing left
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
template <Syntax syntax>
auto exponent_expr(LexerState* lx) {
    return act(G{u"eE"}, record(lx, num_exponent)) >> opt(sign) >> digits<syntax>;
}

template <Syntax syntax>
auto decimal_float_expr(LexerState* lx) {
    return ( digits<syntax> >> exponent_expr<syntax>(lx)
           | ( opt(digits<syntax>) >> B{u'.'} >> digits<syntax>
             | digits<syntax> >> B{u'.'} ) >> opt(exponent_expr<syntax>(lx)) )
        >> opt(act(G{u"flFL"}, record(lx, num_suffix)));
}

// The part of a hexadecimal floating literal before its exponent. Classic
// syntax needs the point; modern syntax (C++17) takes 0x1p3 too.
template <Syntax syntax>
constexpr auto hex_fraction() {
    if constexpr (syntax == modern)
        return opt(hexes<syntax>) >> B{u'.'} >> hexes<syntax>
             | hexes<syntax> >> opt(B{u'.'});
    else
        return opt(hexes<syntax>) >> B{u'.'} >> hexes<syntax>
             | hexes<syntax> >> B{u'.'};
}

// "0x" is recorded as soon as it matches; when no hex fraction follows, the
// integer rule records it a second time, and before a letter that is no hex
// digit the number ends up being "0" with both num_prefix spans kept.
template <Syntax syntax>
auto hex_float_expr(LexerState* lx) {
    const auto binary_exponent = act(G{u"pP"}, record(lx, num_exponent)) >> opt(sign) >> digits<syntax>;
    return act(B{u'0'} >> G{u"xX"}, record(lx, num_prefix))
        >> hex_fraction<syntax>()
        >> binary_exponent
        >> opt(act(G{u"flFL"}, record(lx, num_suffix)));
}

// Classic syntax knows only a lower-case "0b"; modern syntax takes "0B" too.
template <Syntax syntax>
constexpr auto binary_prefix() {
    if constexpr (syntax == modern) return B{u'0'} >> G{u"bB"};
    else return H{u"0b"};
}

// An octal literal's '0' is recorded only once an octal digit follows it, so a
// lone '0' gets no prefix span. In modern syntax that '0' is the first digit
// of the octal run, so a separator may follow it (0'7).
template <Syntax syntax>
auto integer_expr(LexerState* lx) {
    return ( E{u'1', u'9'} >> *next_digit<syntax>(digit)
           | act(B{u'0'} >> G{u"xX"}, record(lx, num_prefix)) >> hexes<syntax>                      // num_prefix
           | act(binary_prefix<syntax>(), record(lx, num_prefix)) >> run_of<syntax>(G{u"01"})      // num_prefix
           | ( act_if_next(B{u'0'}, record(lx, num_prefix),
                           next_digit<syntax>(octal) >> *next_digit<syntax>(octal))                // num_prefix
             | B{u'0'} ) )
        >> opt(act( six >> opt(G{u"Uu"})
                  | G{u"Uu"} >> opt(six | G{u"Ll"})
                  | G{u"Ll"} >> opt(G{u"Uu"}), record(lx, num_suffix)));
}

/// The six rule objects. The top expression refers to some of them by address,
/// so the object is neither copyable nor movable.
template <Syntax syntax>
struct CppRules {
    CRule header_name_rule;
    CRule string_literal_rule;
    CRule char_literal_rule;
    CRule decimal_float_rule;
    CRule hex_float_rule;
    CRule integer_rule;

    explicit CppRules(LexerState* lx)
        : header_name_rule(header_name_expr(lx)),
          string_literal_rule(literal_expr<syntax>(lx, u'"', u"\n\"")),
          char_literal_rule(literal_expr<syntax>(lx, u'\'', u"\n'")),
          decimal_float_rule(decimal_float_expr<syntax>(lx)),
          hex_float_rule(hex_float_expr<syntax>(lx)),
          integer_rule(integer_expr<syntax>(lx)) {}
    CppRules(const CppRules&) = delete;
    CppRules& operator=(const CppRules&) = delete;
};

/// The modern grammar's rules: the six in their modern form, and the raw
/// string literal, which reads the text as written.
struct ModernRules : CppRules<modern> {
    CRule raw_string_literal_rule;

    ModernRules(LexerState* lx, const Text16* written)
        : CppRules<modern>(lx), raw_string_literal_rule(raw_string_expr(lx, written)) {}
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
constexpr FirstChars header_name_first   = FirstChars{}.add(u"\"<");
constexpr FirstChars string_first        = FirstChars{}.add(u"LS\"");
constexpr FirstChars char_first          = FirstChars{}.add(u"LS'");
constexpr FirstChars number_first        = FirstChars{}.add(u'0', u'9').add(u'.');
constexpr FirstChars identifier_first    = FirstChars{}.add(u'a', u'z').add(u'A', u'Z').add(u"_$");
constexpr FirstChars raw_string_first    = FirstChars{}.add(u"uULR");
constexpr FirstChars modern_string_first = FirstChars{}.add(u"uULS\"");
constexpr FirstChars modern_char_first   = FirstChars{}.add(u"uULS'");
static_assert(c::punctuator_count <= FirstCharStringList::max_entries);
static_assert(c::modern_punctuator_count <= FirstCharStringList::max_entries);

// `p` behind the guard for `first`, or `p` alone in the grammar without guards.
template <bool guarded, class P>
auto guard_if(const FirstChars& first, const P& p) {
    if constexpr (guarded) return guard(first, p);
    else return p;
}

// A punctuator list, split by first unit in the guarded grammar.
template <bool guarded>
auto punctuators(const Char16* const* list, int count) {
    if constexpr (guarded) return FirstCharStringList(list, count);
    else return StringListParser{list, count};
}

// The first alternative that matches wins: a header name only while an include
// directive has just been seen; 'L' and 'S' start a literal only right before
// its quote; the number rules before the identifier so that no word starts
// with a digit; the punctuators before the one-character fallback.
template <bool guarded>
auto token_rule(CppRules<classic>& rules, LexerState* lx) {
    return guard_if<guarded>(header_name_first, act(rules.header_name_rule, record(lx, header_name)))     // header_name
         | guard_if<guarded>(string_first, act(rules.string_literal_rule, record(lx, string_lit)))         // string_lit
         | guard_if<guarded>(char_first, act(rules.char_literal_rule, record(lx, char_lit)))               // char_lit
         | guard_if<guarded>(number_first, act(rules.decimal_float_rule | rules.hex_float_rule | rules.integer_rule,
                                               record(lx, number)))                                        // number
         | guard_if<guarded>(identifier_first, act(identifier, record(lx, id)))                            // id
         | act(punctuators<guarded>(c::punctuator_list, c::punctuator_count), record(lx, punct))          // punct
         | act(J{}, record(lx, other));                                                                    // other
}

// As token_rule, with the raw string literal before the other literals (so
// that R"( is never an identifier and a string), and a user-defined suffix
// taken into the number after the whole number, built-in suffix included: its
// num_suffix span comes after the number's other overlay spans and wins where
// they overlap ("1.5e": the 'e' is a suffix, not an exponent).
template <bool guarded>
auto modern_token_rule(ModernRules& rules, LexerState* lx) {
    const auto number_literal = ( rules.decimal_float_rule | rules.hex_float_rule | rules.integer_rule )
                              >> opt(act(identifier, record(lx, num_suffix)));                      // num_suffix
    const auto punctuator = punctuators<guarded>(c::modern_punctuator_list, c::modern_punctuator_count);
    const auto rec = [lx](TokenType type) { return record_modern(lx, type); };
    return guard_if<guarded>(header_name_first, act(rules.header_name_rule, rec(header_name)))          // header_name
         | guard_if<guarded>(raw_string_first, act(rules.raw_string_literal_rule, rec(string_lit)))      // string_lit
         | guard_if<guarded>(modern_string_first, act(rules.string_literal_rule, rec(string_lit)))       // string_lit
         | guard_if<guarded>(modern_char_first, act(rules.char_literal_rule, rec(char_lit)))             // char_lit
         | guard_if<guarded>(number_first, act(number_literal, rec(number)))                             // number
         | guard_if<guarded>(identifier_first, act(identifier, rec(id)))                                 // id
         | act(punctuator, rec(punct))                                                                   // punct
         | act(J{}, rec(other));                                                                         // other
}

// clang-format on

// What every run starts with: span storage, and the lexer's context afresh.
void start_lexing(LexerState& lexer) {
    lexer.last_identifier = -1;
    lexer.include_context = false;
}

}  // namespace

template <bool first_char_guards>
void lex_source(LexerState& lexer) {
    const Text16& text = lexer.text;
    start_lexing(lexer);

    CppRules<classic> rules(&lexer);
    // The top: skip what needs skipping, then one token, until no token is left.
    const auto top = *(*skip_rule(&lexer) >> token_rule<first_char_guards>(rules, &lexer));
    parse_text(text.data(), text.data() + text.size(), top);
}

template void lex_source<true>(LexerState& lexer);
template void lex_source<false>(LexerState& lexer);

template <bool first_char_guards>
void lex_modern_source(LexerState& lexer, const Text16& display_text) {
    const Text16& text = lexer.text;
    start_lexing(lexer);
    lexer.raw_stretches.clear();
    // Without trigraphs, what the passes before lexing recorded are the splice marks.
    const std::size_t splice_marks = lexer.overlays.size();

    ModernRules rules(&lexer, &display_text);
    const auto top = *(*skip_rule(&lexer) >> modern_token_rule<first_char_guards>(rules, &lexer));
    parse_text(text.data(), text.data() + text.size(), top);
    revert_splices_in_raw_strings(lexer, splice_marks, display_text.size());
}

template void lex_modern_source<true>(LexerState& lexer, const Text16& display_text);
template void lex_modern_source<false>(LexerState& lexer, const Text16& display_text);

void lex_source(LexerState& lexer, const Text16& display_text, Syntax syntax) {
    if (syntax == modern) lex_modern_source(lexer, display_text);
    else lex_source(lexer);
}
