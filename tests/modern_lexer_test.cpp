// The modern token grammar (C++23 and C23) seen from outside: small sources
// and the spans they give, after the passes that run before lexing (without
// trigraphs) and the fix-ups after it; and the same grammar built without its
// first-character guards, which must record the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "before_lexing.h"
#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "span_string.h"

namespace {

using span_string::serialize;

// Runs colorize's steps in modern syntax from the line ends up to the fix-ups.
struct ModernLexed {
    LexerState lexer;
    Text16 display_text;

    explicit ModernLexed(const std::u16string& source) {
        run_steps_before_lexing(source, lexer, display_text, Syntax::modern);
        lex_modern_source(lexer, display_text);
        fix_up_tokens(lexer);
    }
};

struct Case {
    const char16_t* source;
    const char* tokens;
    const char* overlays;
};

void check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        const std::u16string source = c->source;
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        ModernLexed lexed(source);
        EXPECT_EQ(serialize(lexed.lexer.tokens), c->tokens);
        EXPECT_EQ(serialize(lexed.lexer.overlays), c->overlays);
    }
}

TEST(ModernLexerTest, NoTrigraphsButSplicesAndDigraphs) {
    const Case cases[] = {
        {u"?\?=define X", "punct[0,1) punct[1,2) punct[2,3) id[3,9) id[10,11)", ""},
        // "??/" before a line end is three punctuators and the line feed, no splice.
        {u"a ?\?/\nb", "id[0,1) punct[2,3) punct[3,4) punct[4,5) newline[5,6) id[6,7)", ""},
        {u"\"a?\?/\"", "string_lit[0,6)", ""},
        {u"ab\\\ncd", "id[0,6)", "bslash_ln[2,3)"},
        {u"// x\\\ny\nz", "newline[7,8) id[8,9)", "bslash_ln[4,5) comment[0,7)"},
        {u"<: :> <% %> %:", "punct[0,2) punct[3,5) punct[6,8) punct[9,11) punct[12,14)", ""},
        {u"<::", "punct[0,2) punct[2,3)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, RawStringLiterals) {
    const Case cases[] = {
        // Quotes inside; the literal ends at )" and what follows is lexed again.
        {uR"--(R"(say "hi")" x)--", "string_lit[0,13) id[14,15)", ""},
        {uR"--(R"()")--", "string_lit[0,5)", ""},
        // With a delimiter, )" is content; only )ab" closes.
        {uR"--(R"ab(x)")ab")--", "string_lit[0,12)", ""},
        {uR"--(R"((a)(b))")--", "string_lit[0,11)", ""},
        // No escapes and no universal character names inside.
        {uR"--(R"(\n\u0041)")--", "string_lit[0,13)", ""},
        // Across lines: one span, no newline span inside.
        {u"R\"(a\nb)\"\nx", "string_lit[0,8) newline[8,9) id[9,10)", ""},
        // A splice inside is content: no bslash_ln mark there; one after the
        // literal is a splice as usual.
        {u"R\"(a\\\nb)\"", "string_lit[0,9)", ""},
        {u"R\"(a\\\nb)\" c\\\nd", "string_lit[0,9) id[10,14)", "bslash_ln[11,12)"},
        // A splice before the opening quote is a splice as usual.
        {u"R\\\n\"(x)\"", "string_lit[0,8)", "bslash_ln[1,2)"},
        // A splice in the closing delimiter breaks it: no closing, the
        // literal runs to the end of the text.
        {u"R\"x(a)x\\\n\"", "string_lit[0,10)", ""},
        // Unterminated: to the end of the text, line ends and a splice at the
        // very end included.
        {u"R\"(a\nb", "string_lit[0,6)", ""},
        {u"R\"(a\\\n", "string_lit[0,6)", ""},
        {u"R\"(", "string_lit[0,3)", ""},
        // Each prefix; any other letters form an identifier.
        {uR"--(LR"(x)" u8R"(x)" uR"(x)" UR"(x)")--",
         "string_lit[0,7) string_lit[8,16) string_lit[17,24) string_lit[25,32)", ""},
        {uR"--(SR"(x)")--", "id[0,2) string_lit[2,7)", ""},
        {uR"--(u8xR"(x)")--", "id[0,4) string_lit[4,9)", ""},
        // Malformed openings: a space, a 17th delimiter character, a splice in
        // the delimiter, the end of the text before the "(". The prefix and R
        // are an identifier and the ordinary rules take the rest.
        {uR"--(R"x y(z)x y")--", "id[0,1) string_lit[1,12)", ""},
        {uR"--(LR"x y()--", "id[0,2) string_lit[2,7)", ""},
        {uR"--(u8R"x)y(")--", "id[0,3) string_lit[3,9)", ""},
        {uR"--(R"12345678901234567(x)12345678901234567")--", "id[0,1) string_lit[1,40)", ""},
        {uR"--(R"1234567890123456(x)1234567890123456")--", "string_lit[0,38)", ""},
        {u"R\"a\\\n(x)a\"", "id[0,1) string_lit[1,10)", "bslash_ln[3,4)"},
        {uR"--(R"abc)--", "id[0,1) string_lit[1,5)", ""},
        {uR"--(R")--", "id[0,1) string_lit[1,2)", ""},
        {u"R\"\t(x)\t\"", "id[0,1) string_lit[1,8)", ""},
        // A user-defined suffix belongs to the literal.
        {uR"--(R"(x)"_s;)--", "string_lit[0,8) punct[8,9)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, LiteralPrefixesAndSuffixes) {
    const Case cases[] = {
        {uR"--(u8"x" u"x" U"x" L"x" S"x")--",
         "string_lit[0,5) string_lit[6,10) string_lit[11,15) string_lit[16,20) string_lit[21,25)", ""},
        {u"u8'x' u'x' U'x' L'x'", "char_lit[0,5) char_lit[6,10) char_lit[11,15) char_lit[16,20)", ""},
        {u"u'\\u03A9'", "char_lit[0,9)", "ucn[2,8)"},
        {u"u8", "id[0,2)", ""},
        {uR"--(U8"x")--", "id[0,2) string_lit[2,5)", ""},
        // An identifier right after the closing quote is a user-defined suffix.
        {uR"--("abc"s "{}"_fmt 'x'_c u8"a"_x)--",
         "string_lit[0,6) string_lit[7,15) char_lit[16,21) string_lit[22,29)", ""},
        {uR"--("a" s)--", "string_lit[0,3) id[4,5)", ""},
        {uR"--("a"_s"b")--", "string_lit[0,5) string_lit[5,8)", ""},
        {uR"--("\n"sv)--", "string_lit[0,6)", "esq_seq[1,3)"},
        // An unterminated literal takes no suffix: it ends before its line feed.
        {u"\"ab\nx", "string_lit[0,3) newline[3,4) id[4,5)", ""},
        // Escapes know no digit separators.
        {uR"--("\x1'2")--", "string_lit[0,7)", "esq_seq[1,4)"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, NumbersWithSeparatorsInEveryBase) {
    const Case cases[] = {
        {u"1'000'000", "number[0,9)", ""},
        {u"1'000ULL", "number[0,8)", "num_suffix[5,8)"},
        // A hex integer passes through the hex float rule first, as in
        // classic syntax.
        {u"0xFF'FF", "number[0,7)", "num_prefix[0,2) num_prefix[0,2)"},
        {u"0b1010'0101", "number[0,11)", "num_prefix[0,2)"},
        {u"0'7", "number[0,3)", "num_prefix[0,1)"},
        {u"0'1'7", "number[0,5)", "num_prefix[0,1)"},
        {u"1'000.5", "number[0,7)", ""},
        {u".5'0", "number[0,4)", ""},
        {u"1e1'0", "number[0,5)", "num_exponent[1,2)"},
        {u"0x1'0.8p1'0", "number[0,11)", "num_prefix[0,2) num_exponent[7,8)"},
        // Apostrophes that are no separators end the number; then they are
        // what they are in classic syntax.
        {u"0'8", "number[0,1) char_lit[1,3)", ""},
        {u"1'a'", "number[0,1) char_lit[1,4)", ""},
        {u"1'", "number[0,1) char_lit[1,2)", ""},
        {u"'1", "char_lit[0,2)", ""},
        {u"1''0", "number[0,1) char_lit[1,3) number[3,4)", ""},
        {u"1'.5", "number[0,1) char_lit[1,4)", ""},
        {u"1.'5", "number[0,2) char_lit[2,4)", ""},
        {u"1'e5", "number[0,1) char_lit[1,4)", ""},
        {u"1'u", "number[0,1) char_lit[1,3)", ""},
        // Right after a base prefix: the number is "0" with the letter as its
        // user-defined suffix, and both prefix attempts leave their spans.
        {u"0x'1", "number[0,2) char_lit[2,4)", "num_prefix[0,2) num_prefix[0,2) num_suffix[1,2)"},
        {u"0b'1", "number[0,2) char_lit[2,4)", "num_prefix[0,2) num_suffix[1,2)"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, BinaryAndHexadecimalFloatingLiterals) {
    const Case cases[] = {
        {u"0b101 0B101", "number[0,5) number[6,11)", "num_prefix[0,2) num_prefix[6,8)"},
        {u"0b2", "number[0,3)", "num_prefix[0,2) num_suffix[1,3)"},
        {u"0x1p3", "number[0,5)", "num_prefix[0,2) num_exponent[3,4)"},
        {u"0xAp-2f", "number[0,7)", "num_prefix[0,2) num_exponent[3,4) num_suffix[6,7)"},
        {u"0x1.8p3f", "number[0,8)", "num_prefix[0,2) num_exponent[5,6) num_suffix[7,8)"},
        {u"0x1.p3", "number[0,6)", "num_prefix[0,2) num_exponent[4,5)"},
        {u"0x1Fu", "number[0,5)", "num_prefix[0,2) num_prefix[0,2) num_suffix[4,5)"},
        // The exponent letter without digits: the hex float rule fails after
        // recording it, and the integer takes the letter as its suffix.
        {u"0x1p", "number[0,4)", "num_prefix[0,2) num_exponent[3,4) num_prefix[0,2) num_suffix[3,4)"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, UserDefinedNumberSuffixes) {
    const Case cases[] = {
        {u"10s", "number[0,3)", "num_suffix[2,3)"},
        {u"1.5ms", "number[0,5)", "num_suffix[3,5)"},
        {u"123_km", "number[0,6)", "num_suffix[3,6)"},
        {u"0x10_km", "number[0,7)", "num_prefix[0,2) num_prefix[0,2) num_suffix[4,7)"},
        // Taken after the built-in suffix, recorded after it, winning where
        // the spans overlap.
        {u"10lL", "number[0,4)", "num_suffix[2,3) num_suffix[3,4)"},
        {u"1.5f_x", "number[0,6)", "num_suffix[3,4) num_suffix[4,6)"},
        {u"1.5e", "number[0,4)", "num_exponent[3,4) num_suffix[3,4)"},
        {u"1.5e x", "number[0,4) id[5,6)", "num_exponent[3,4) num_suffix[3,4)"},
        // An identifier cannot start with a digit.
        {u"1.0f16", "number[0,4) number[4,6)", "num_suffix[3,4)"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, EveryAddedKeywordIsOneOnlyInModernSyntax) {
    for (Word16 w : modern_keyword_table) {
        const std::u16string source(w);
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        const std::string span = "[0," + std::to_string(source.size()) + ")";
        EXPECT_EQ(serialize(ModernLexed(source).lexer.tokens), "keyword" + span);

        LexerState classic;
        Text16 display_text;
        run_steps_before_lexing(source, classic, display_text);
        lex_source(classic);
        EXPECT_EQ(serialize(classic.tokens), "id" + span);
    }
}

TEST(ModernLexerTest, ImportAndModuleOnlyFirstOnTheirLine) {
    const Case cases[] = {
        {u"import std;", "keyword[0,6) id[7,10) punct[10,11)", ""},
        {u"module;", "keyword[0,6) punct[6,7)", ""},
        {u"export module m;", "keyword[0,6) keyword[7,13) id[14,15) punct[15,16)", ""},
        {u"  /* c */ import x;", "keyword[10,16) id[17,18) punct[18,19)", "comment[2,9)"},
        {u"a;\nimport b;", "id[0,1) punct[1,2) newline[2,3) keyword[3,9) id[10,11) punct[11,12)", ""},
        {u"int module = 1;", "keyword[0,3) id[4,10) punct[11,12) number[13,14) punct[14,15)", ""},
        {u"x = import;", "id[0,1) punct[2,3) id[4,10) punct[10,11)", ""},
        // Only an export that opens its line lets them follow.
        {u"x export import y", "id[0,1) keyword[2,8) id[9,15) id[16,17)", ""},
        {u"#import <a.h>", "directive[0,1) directive[1,7) header_name[8,13)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, HeaderNamesInEveryPlace) {
    const Case cases[] = {
        {u"#include <a.h>", "directive[0,1) directive[1,8) header_name[9,14)", ""},
        {u"#include_next <a.h>", "directive[0,1) directive[1,13) header_name[14,19)", ""},
        {u"#embed \"a.bin\"", "directive[0,1) directive[1,6) header_name[7,14)", ""},
        {u"import <vector>;", "keyword[0,6) header_name[7,15) punct[15,16)", ""},
        {u"import \"a.h\";", "keyword[0,6) header_name[7,12) punct[12,13)", ""},
        {u"export import <vector>;", "keyword[0,6) keyword[7,13) header_name[14,22) punct[22,23)", ""},
        {u"import\n<a>", "keyword[0,6) newline[6,7) punct[7,8) id[8,9) punct[9,10)", ""},
        {u"#if __has_include(<a.h>)",
         "directive[0,1) directive[1,3) id[4,17) punct[17,18) header_name[18,23) punct[23,24)", ""},
        {u"__has_embed ( /* c */ \"a.bin\" )", "id[0,11) punct[12,13) header_name[22,29) punct[30,31)",
         "comment[14,21)"},
        // A line end on either side of the "(" stops it.
        {u"__has_include\n(<a>)",
         "id[0,13) newline[13,14) punct[14,15) punct[15,16) id[16,17) punct[17,18) punct[18,19)", ""},
        {u"__has_include(\n<a>)",
         "id[0,13) punct[13,14) newline[14,15) punct[15,16) id[16,17) punct[17,18) punct[18,19)", ""},
        {u"f(<a>)", "id[0,1) punct[1,2) punct[2,3) id[3,4) punct[4,5) punct[5,6)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(ModernLexerTest, EveryPunctuatorIsOneSpan) {
    for (const Char16* p : c::modern_punctuator_list) {
        const std::u16string source = p;
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        const std::string expected =
            std::string(source == u"#" ? "directive" : "punct") + "[0," + std::to_string(source.size()) + ")";
        EXPECT_EQ(serialize(ModernLexed(source).lexer.tokens), expected);
    }
    const Case cases[] = {
        {u"a<=>b", "id[0,1) punct[1,4) id[4,5)", ""},
        {u"a<=b", "id[0,1) punct[1,3) id[3,4)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

// The modern grammar built without its first-character guards must record
// exactly what the guarded one records, on any text.
TEST(ModernLexerTest, FirstCharacterShortcutsChangeNothing) {
    const char16_t* const pieces[] = {
        u"#", u"include", u"import", u"module", u"export", u"__has_include", u"(", u")", u" ", u"\n", u"\t",
        u"<a.h>", u"\"a.h", u"<", u">", u"\"", u"'", u"L", u"S", u"u", u"u8", u"U", u"R", u"R\"", u"R\"(",
        u")\"", u"x(", u")x\"", u"\\", u"\\u00e9", u"\\x4", u"\\n", u"0", u"0x", u"0B1", u"07", u"1", u"9",
        u"'1", u"'a", u".", u"e", u"E+", u"p-", u"f", u"ULL", u"_km", u"x", u"$", u"/*", u"*/", u"//",
        u"?\?/", u"<=>", u"%:", u"->", u"=", u"\xE9", u"@", u"\v", u"\\\n"};
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 30);
    for (int round = 0; round < 3000; ++round) {
        std::u16string source;
        for (int k = length(random); k > 0; --k) source += pieces[pick(random)];
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        LexerState lexed, unguarded;
        Text16 display_text;
        run_steps_before_lexing(source, lexed, display_text, Syntax::modern);
        run_steps_before_lexing(source, unguarded, display_text, Syntax::modern);
        lex_modern_source(lexed, display_text);
        lex_modern_source<false>(unguarded, display_text);
        ASSERT_EQ(serialize(lexed.tokens), serialize(unguarded.tokens));
        ASSERT_EQ(serialize(lexed.overlays), serialize(unguarded.overlays));
    }
}

}  // namespace
