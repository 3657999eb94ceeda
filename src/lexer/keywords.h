// What an identifier-shaped word is: the word tables (operator words, context
// keyword pairs and keywords, and the words modern syntax adds), the
// constant-time lookup that stands in for them on every identifier,
// classify_word, which decides as each word is recorded, and the fix-ups after
// lexing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexer/lexer_state.h"
#include "lexer/token.h"
#include "text16.h"

using Word16 = std::u16string_view;

/// Words spelled as letters that are punctuators (`punct`).
inline constexpr std::array<Word16, 13> operator_words{
    u"and", u"and_eq", u"bitand", u"bitor", u"compl", u"not", u"not_eq",
    u"or",  u"or_eq",  u"xor",    u"xor_eq", u"new", u"delete",
};

/// Two words that are both keywords when the second follows the first.
struct ContextKeywordPair {
    Word16 previous;
    Word16 word;
};

inline constexpr std::array<ContextKeywordPair, 7> context_keyword_pairs{{
    {u"for", u"each"},
    {u"interface", u"class"},
    {u"interface", u"struct"},
    {u"ref", u"class"},
    {u"ref", u"struct"},
    {u"value", u"class"},
    {u"value", u"struct"},
}};

// clang-format off
inline constexpr std::array<Word16, 131> keyword_table{
    u"asm", u"auto", u"bool", u"break", u"case", u"catch", u"char", u"class",
    u"const_cast", u"const", u"continue", u"default", u"do", u"double",
    u"dynamic_cast", u"else", u"enum", u"explicit", u"extern", u"false", u"float",
    u"for", u"friend", u"goto", u"if", u"inline", u"int", u"long", u"mutable",
    u"namespace", u"operator", u"private", u"protected", u"public", u"wchar_t",
    u"register", u"restrict", u"reinterpret_cast", u"return", u"short", u"signed",
    u"sizeof", u"static_cast", u"static", u"struct", u"switch", u"template", u"this",
    u"throw", u"true", u"try", u"typedef", u"typeid", u"typename", u"union",
    u"unsigned", u"using", u"virtual", u"void", u"volatile", u"while", u"_Bool",
    u"_Complex", u"_Imaginary", u"_Pragma", u"export", u"except", u"finally",
    u"__far", u"__near", u"near", u"far", u"__forceinline", u"__asm", u"__inline",
    u"__int8", u"__single_inheritance", u"__cdecl", u"__int16", u"__stdcall",
    u"__int32", u"__int64", u"__try", u"__leave", u"__except",
    u"__multiple_inheritance", u"__uuidof", u"__fastcall", u"__virtual_inheritance",
    u"__finally", u"__declspec", u"__abstract", u"__box", u"__delegate", u"__event",
    u"__gc", u"__identifier", u"__interface", u"__nogc", u"__pin", u"__property",
    u"__sealed", u"__try_cast", u"__typeof", u"__value", u"abstract", u"delegate",
    u"event", u"generic", u"initonly", u"internal", u"literal", u"override",
    u"property", u"sealed", u"__asm__", u"__extension__", u"__inline__",
    u"__typeof__", u"__restrict__", u"__const__", u"__label__", u"__complex__",
    u"__real__", u"__imag__", u"__noreturn__", u"__alignof__", u"__thread",
    u"__restrict", u"__offsetof__", u"__attribute__",
};

/// The words that modern syntax adds to keyword_table: those of C++11 to C++23
/// and of C11 to C23.
inline constexpr std::array<Word16, 32> modern_keyword_table{
    u"alignas", u"alignof", u"char8_t", u"char16_t", u"char32_t", u"concept", u"consteval",
    u"constexpr", u"constinit", u"co_await", u"co_return", u"co_yield", u"decltype", u"final",
    u"noexcept", u"nullptr", u"requires", u"static_assert", u"thread_local",
    u"_Alignas", u"_Alignof", u"_Atomic", u"_BitInt", u"_Decimal32", u"_Decimal64",
    u"_Decimal128", u"_Generic", u"_Noreturn", u"_Static_assert", u"_Thread_local", u"typeof",
    u"typeof_unqual",
};
// clang-format on

/// Modern syntax: the words that are keywords only as the first word of a
/// line, or right after an `export` that is.
inline constexpr std::array<Word16, 2> module_words{u"import", u"module"};

/// Modern syntax: the directive names besides "include" after which a header
/// name may follow.
inline constexpr std::array<Word16, 3> modern_header_directives{u"include_next", u"import", u"embed"};

/// What the tables say about one word, as bits.
enum WordFlags : unsigned {
    word_operator = 1,     // in operator_words
    word_keyword = 2,      // in keyword_table (for modern_word_flags, or in modern_keyword_table)
    word_pair_second = 4,  // the second word of some context keyword pair
    word_module = 8,       // in module_words
};

/// The flags of the word [first, last); 0 for a word in no table. Compares
/// exactly (case-sensitive, unit by unit), in constant time per word.
unsigned word_flags(const Char16* first, const Char16* last);

/// The same in modern syntax: the flags word_flags gives, and besides
/// `word_keyword` for the words of modern_keyword_table and `word_module`
/// for module_words.
unsigned modern_word_flags(const Char16* first, const Char16* last);

/// The final class of the word [first, last) of `lexer.text`: `punct`,
/// `keyword`, `id` or `directive`. May retype a span already in `tokens` and
/// set `include_context`. Called by record_token before the word's own span
/// is appended, while `last_identifier` still designates the previous word.
std::int32_t classify_word(LexerState& lexer, const Char16* first, const Char16* last);

/// The same by the modern tables: the keywords of modern_keyword_table too,
/// "import" and "module" as keywords first on their line (or right after an
/// "export" that is), and a header name allowed after "import" there and
/// after the directive names of modern_header_directives. Called by
/// record_modern_token.
std::int32_t classify_modern_word(LexerState& lexer, const Char16* first, const Char16* last);

/// Modern syntax, for a "(" about to be recorded: true when the main span
/// before it is the word "__has_include" or "__has_embed", whose operand may
/// be a header name. Blanks and comments between them add no span; a line
/// end does.
bool opens_header_test(const LexerState& lexer);

/// After lexing: a "#" alone on its line becomes a directive, and a keyword
/// right after "__identifier(" an identifier. Changes the types in
/// `lexer.tokens` only.
void fix_up_tokens(LexerState& lexer);
