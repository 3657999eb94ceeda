// The token grammar seen from outside: small sources and the spans they give,
// after the passes that run before lexing and the fix-ups that run after it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "before_lexing.h"
#include "lexer/cpp_grammar.h"
#include "lexer/first_char.h"
#include "lexer/keywords.h"
#include "parse/combinators.h"
#include "span_string.h"

namespace {

using span_string::serialize;

// Runs colorize's steps from the line ends up to the fix-ups.
struct Lexed {
    // Filled by run_steps_before_lexing, then read and changed in place by lex_source and
    // fix_up_tokens; its tokens and overlays are what each case compares.
    LexerState lexer;
    // Receives what run_steps_before_lexing writes for display; no test in this file reads it.
    Text16 display_text;

    // The order matters: lex_source works on the state the earlier steps leave, and fix_up_tokens
    // works on the tokens lex_source recorded, so each case sees the final spans.
    explicit Lexed(const std::u16string& source) {
        run_steps_before_lexing(source, lexer, display_text);
        lex_source(lexer);
        fix_up_tokens(lexer);
    }
};

// One expectation: a source, plus its tokens and its overlays serialized as space-separated
// "kind[begin,end)" spans in record order, with "" when there are none. Offsets count UTF-16 units
// after each line end has become one unit, so in "a\r\nb" the b is at 2.
struct Case {
    const char16_t* source;
    const char* tokens;
    const char* overlays;
};

// Runs every case from begin up to end. EXPECT_EQ rather than ASSERT_EQ lets a wrong token string
// still report its overlays and go on to the next case.
void check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        const std::u16string source = c->source;
        // Each UTF-16 unit is narrowed to char, so only ASCII prints faithfully; the trace only
        // labels failures with their source.
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        Lexed lexed(source);
        // Serialized strings keep record order, so spans that sit in the right places but were
        // recorded in another order still fail.
        EXPECT_EQ(serialize(lexed.lexer.tokens), c->tokens);
        EXPECT_EQ(serialize(lexed.lexer.overlays), c->overlays);
    }
}

// Blanks give no span, comments become overlays instead of tokens, and "\r\n", "\r" and "\n\r"
// each count as one line end.
TEST(LexerTest, BlanksLineEndsAndComments) {
    const Case cases[] = {
        {u"", "", ""},
        {u" \ta", "id[2,3)", ""},
        {u"a\r\nb\rc\n\rd", "id[0,1) newline[1,2) id[2,3) newline[3,4) id[4,5) newline[5,6) id[6,7)", ""},
        // U+FEFF vanishes before lexing, so the halves form one word.
        {u"a\xFEFF" u"b c", "id[0,2) id[3,4)", ""},
        {u"/* a */x", "id[7,8)", "comment[0,7)"},
        {u"/*\n*/", "", "comment[0,5)"},
        {u"/* a", "", "comment[0,4)"},
        {u"/*/ x", "", "comment[0,5)"},
        {u"/**/", "", "comment[0,4)"},
        {u"// a\nb", "newline[4,5) id[5,6)", "comment[0,4)"},
        {u"// a", "", "comment[0,4)"},
        // Vertical tab and form feed are no blanks.
        {u"\v\f", "other[0,1) other[1,2)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(LexerTest, TrigraphsAndSplices) {
    const Case cases[] = {
        {u"?\?=define X", "directive[0,3) directive[3,9) id[10,11)", "trigraph[0,3)"},
        {u"?\?\?=", "punct[0,1) punct[1,4)", "trigraph[1,4)"},
        {u"a ?\?/\nb", "id[0,1) id[6,7)", "trigraph[2,5) bslash_ln[2,5)"},
        // A word joined across a splice covers the backslash and the line feed.
        {u"ab\\\ncd", "id[0,6)", "bslash_ln[2,3)"},
        {u"ab\\\r\ncd", "id[0,6)", "bslash_ln[2,3)"},
        // The comment goes on through the spliced line end.
        {u"// x\\\ny\nz", "newline[7,8) id[8,9)", "bslash_ln[4,5) comment[0,7)"},
        {u"a\\ \nb", "id[0,1) other[1,2) newline[3,4) id[4,5)", ""},
        {u"a\\", "id[0,1) other[1,2)", ""},
        {u"\"a?\?/\"\"", "string_lit[0,7)", "trigraph[2,5) esq_seq[2,6)"},
    };
    check(std::begin(cases), std::end(cases));
}

// Only the L and S prefixes join a literal here; u and u8 lex as identifiers before it. Malformed
// escapes such as "\xg" and a seven-digit "\U" record no overlay but stay inside the literal.
TEST(LexerTest, Literals) {
    const Case cases[] = {
        {u"\"x\"", "string_lit[0,3)", ""},
        {u"L\"x\" S\"x\"", "string_lit[0,4) string_lit[5,9)", ""},
        {u"u\"x\"", "id[0,1) string_lit[1,4)", ""},
        {u"u8\"x\"", "id[0,2) string_lit[2,5)", ""},
        {u"L'a' 'b'", "char_lit[0,4) char_lit[5,8)", ""},
        {u"L", "id[0,1)", ""},
        {u"Lx", "id[0,2)", ""},
        {u"\"\\n\\x1F\\101\\q\\\"\"", "string_lit[0,16)", "esq_seq[1,3) esq_seq[3,7) esq_seq[7,11) esq_seq[13,15)"},
        {u"'\\1234'", "char_lit[0,7)", "esq_seq[1,5)"},
        {u"'\\''", "char_lit[0,4)", "esq_seq[1,3)"},
        {u"\"\\\\\"", "string_lit[0,4)", "esq_seq[1,3)"},
        {u"\"\\xg\"", "string_lit[0,5)", ""},
        {u"\"\\u00e9\\U0001F600\\u12\"", "string_lit[0,22)", "ucn[1,7) ucn[7,17)"},
        {u"'\\U0001F60'", "char_lit[0,11)", ""},
        // Unterminated: the literal stops before its line feed or at the end.
        {u"\"ab\ncd", "string_lit[0,3) newline[3,4) id[4,6)", ""},
        {u"\"a\\ \n", "string_lit[0,4) newline[4,5)", ""},
        {u"'a", "char_lit[0,2)", ""},
        {u"L'", "char_lit[0,2)", ""},
        {u"\"\xE9\"", "string_lit[0,3)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

// Overlays from a failed attempt are not taken back: "0x" ends as number "0" and identifier "x"
// yet keeps both prefix marks, and "1e" keeps its exponent mark. A "0B" prefix and an "f" suffix
// on an integer are not recognized.
TEST(LexerTest, Numbers) {
    const Case cases[] = {
        {u"1e5", "number[0,3)", "num_exponent[1,2)"},
        {u"1e5f", "number[0,4)", "num_exponent[1,2) num_suffix[3,4)"},
        {u"1. .5", "number[0,2) number[3,5)", ""},
        {u"1.5e-3L", "number[0,7)", "num_exponent[3,4) num_suffix[6,7)"},
        {u"1E+5", "number[0,4)", "num_exponent[1,2)"},
        {u"0x1.8p3f", "number[0,8)", "num_prefix[0,2) num_exponent[5,6) num_suffix[7,8)"},
        {u"0X.8P-1", "number[0,7)", "num_prefix[0,2) num_exponent[4,5)"},
        // A hex integer passes through the hex float rule first, which records
        // its prefix before failing.
        {u"0x1Fu", "number[0,5)", "num_prefix[0,2) num_prefix[0,2) num_suffix[4,5)"},
        {u"0x1p3", "number[0,3) id[3,5)", "num_prefix[0,2) num_prefix[0,2)"},
        {u"0xg", "number[0,1) id[1,3)", "num_prefix[0,2) num_prefix[0,2)"},
        {u"0x", "number[0,1) id[1,2)", "num_prefix[0,2) num_prefix[0,2)"},
        {u"1.5e x", "number[0,3) id[3,4) id[5,6)", "num_exponent[3,4)"},
        {u"1e", "number[0,1) id[1,2)", "num_exponent[1,2)"},
        {u"0777", "number[0,4)", "num_prefix[0,1)"},
        {u"089", "number[0,1) number[1,3)", ""},
        {u"0", "number[0,1)", ""},
        {u"0b101", "number[0,5)", "num_prefix[0,2)"},
        {u"0B101", "number[0,1) id[1,5)", ""},
        {u"0b2", "number[0,1) id[1,3)", "num_prefix[0,2)"},
        {u"10ULL", "number[0,5)", "num_suffix[2,5)"},
        {u"10llu", "number[0,5)", "num_suffix[2,5)"},
        {u"10i64", "number[0,5)", "num_suffix[2,5)"},
        {u"10ui8", "number[0,5)", "num_suffix[2,5)"},
        {u"10Lu", "number[0,4)", "num_suffix[2,4)"},
        {u"10lL", "number[0,3) id[3,4)", "num_suffix[2,3)"},
        {u"10f", "number[0,2) id[2,3)", ""},
        {u"1.5F", "number[0,4)", "num_suffix[3,4)"},
    };
    check(std::begin(cases), std::end(cases));
}

// Operator words such as "new" and "not_eq" lex as punctuators. "each" is a keyword after "for",
// even across a line end or a comment, but not after "(". A "$" joins identifiers; "\xE9" does
// not.
TEST(LexerTest, WordsPunctuatorsAndOthers) {
    const Case cases[] = {
        {u"a$b_1 _x $", "id[0,5) id[6,8) id[9,10)", ""},
        {u"\xE9t\xE9", "other[0,1) id[1,2) other[2,3)", ""},
        {u"@`\\", "other[0,1) other[1,2) other[2,3)", ""},
        {u"->* ->x", "punct[0,3) punct[4,6) id[6,7)", ""},
        {u"a>>=b", "id[0,1) punct[1,4) id[4,5)", ""},
        {u"... ..", "punct[0,3) punct[4,5) punct[5,6)", ""},
        {u"<: :> <% %>", "punct[0,2) punct[3,5) punct[6,8) punct[9,11)", ""},
        {u"<::", "punct[0,2) punct[2,3)", ""},
        {u"%:%: %:", "punct[0,4) punct[5,7)", ""},
        // Only the text "#" opens a directive; a lone "%:" stays a punctuator.
        {u"%:include <a.h>", "punct[0,2) id[2,9) punct[10,11) id[11,12) punct[12,13) id[13,14) punct[14,15)", ""},
        {u"%:\n", "punct[0,2) newline[2,3)", ""},
        {u"#\nx", "directive[0,1) newline[1,2) id[2,3)", ""},
        {u"# // c", "directive[0,1)", "comment[2,6)"},
        {u"#1 ##", "punct[0,1) number[1,2) punct[3,5)", ""},
        {u"__identifier(class)", "keyword[0,12) punct[12,13) id[13,18) punct[18,19)", ""},
        {u"__identifier (class)", "keyword[0,12) punct[13,14) id[14,19) punct[19,20)", ""},
        {u"for each", "keyword[0,3) keyword[4,8)", ""},
        {u"for\neach", "keyword[0,3) newline[3,4) keyword[4,8)", ""},
        {u"for /* c */ each", "keyword[0,3) keyword[12,16)", "comment[4,11)"},
        {u"for (each", "keyword[0,3) punct[4,5) id[5,9)", ""},
        {u"ref class value = 1", "keyword[0,3) keyword[4,9) id[10,15) punct[16,17) number[18,19)", ""},
        {u"new not_eq Class", "punct[0,3) punct[4,10) id[11,16)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

// A header name is taken only after a "#include" that opens the text, only on that line, and only
// once.
TEST(LexerTest, HeaderNamesOnlyRightAfterAnInclude) {
    const Case cases[] = {
        {u"#include <a.h>", "directive[0,1) directive[1,8) header_name[9,14)", ""},
        {u"#include \"a.h\"", "directive[0,1) directive[1,8) header_name[9,14)", ""},
        {u"#  include/* c */<a.h>", "directive[0,1) directive[3,10) header_name[17,22)", "comment[10,17)"},
        {u"#import <a.h>",
         "directive[0,1) directive[1,7) punct[8,9) id[9,10) punct[10,11) id[11,12) punct[12,13)", ""},
        {u"#include\n<a>", "directive[0,1) directive[1,8) newline[8,9) punct[9,10) id[10,11) punct[11,12)", ""},
        // Not closed on its line: the line feed is recorded first, then covered
        // by the header name as well.
        {u"#include <a.h\nx", "directive[0,1) directive[1,8) newline[13,14) header_name[9,14) id[14,15)", ""},
        {u"#include \"a", "directive[0,1) directive[1,8) header_name[9,11)", ""},
        {u"#include <a> <b>", "directive[0,1) directive[1,8) header_name[9,12) punct[13,14) id[14,15) punct[15,16)", ""},
        {u"a #include <a>", "id[0,1) punct[2,3) id[3,10) punct[11,12) id[12,13) punct[13,14)", ""},
    };
    check(std::begin(cases), std::end(cases));
}

// Each entry of c::punctuator_list, lexed alone, must give one span over all its units. "#" alone
// opens a directive, so it is expected as one.
TEST(LexerTest, EveryPunctuatorIsOneSpan) {
    for (const Char16* p : c::punctuator_list) {
        const std::u16string source = p;
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        Lexed lexed(source);
        const std::string expected =
            std::string(source == u"#" ? "directive" : "punct") + "[0," + std::to_string(source.size()) + ")";
        EXPECT_EQ(serialize(lexed.lexer.tokens), expected);
    }
}

// The punctuator list split by first unit must match exactly what the whole
// list matches, with `cur` in the same place: every string of up to three
// units over the punctuator characters and a few others.
TEST(LexerTest, PunctuatorListSplitByFirstUnitMatchesTheWholeList) {
    // The same list matched two ways: whole tries the list as given, and split first picks entries
    // by their first unit.
    const StringListParser whole{c::punctuator_list, c::punctuator_count};
    const FirstCharStringList split(c::punctuator_list, c::punctuator_count);
    // 28 units, made of punctuator characters plus a letter, a blank and a non-ASCII unit. Strings
    // of up to three units therefore number 1 + 28 + 784 + 21952 = 22765.
    const std::u16string alphabet = u"%:.><-=#*+/^&|!{}[]();?~,a \xE9";
    std::u16string text;
    int compared = 0;
    for (std::size_t length = 0; length <= 3; ++length) {
        // digit holds one index into alphabet per position, lowest position first. Length 0 gives
        // a single empty text.
        std::vector<std::size_t> digit(length, 0);
        for (;;) {
            text.clear();
            for (std::size_t k : digit) text += alphabet[k];
            ScanRange a{text.data(), text.data() + text.size()};
            // Both parsers start from identical ranges so their end positions can be compared.
            ScanRange b = a;
            const bool matched = whole.parse(a);
            // ASSERT_EQ stops at the first mismatch instead of flooding the output with thousands
            // of failures.
            ASSERT_EQ(split.parse(b), matched) << std::string(text.begin(), text.end());
            // Where a parse fails, cur is not compared; only a matched length must agree.
            if (matched) {
                ASSERT_EQ(b.cur, a.cur) << std::string(text.begin(), text.end());
            }
            ++compared;
            // Odometer step: a digit that wraps to 0 carries into the next. When the carry passes
            // the last position, every string of this length has been seen; for length 1 that
            // happens after index 27.
            std::size_t k = 0;
            while (k < length && ++digit[k] == alphabet.size()) digit[k++] = 0;
            if (k == length) break;
        }
    }
    // Catches a loop that stops early; 22765 strings are compared when every length runs through.
    EXPECT_GT(compared, 20000);
}

// A guard fails at the end and off its set without running what it guards,
// and is what it guards on its set.
TEST(LexerTest, GuardRunsItsParserOnlyOnItsFirstUnits) {
    // Counts how often the action around the guarded parser runs.
    int fired = 0;
    const auto counted = [&fired](const Char16*, const Char16*) { ++fired; };
    // The set is "a", "b" and the units '0' through '9'; the guarded parser's action only bumps
    // fired.
    const auto p = guard(FirstChars{}.add(u"ab").add(u'0', u'9'), act(J{} >> J{}, counted));
    struct Row {
        std::u16string text;
        bool matched;
        std::size_t cur;
        int fired;
    };
    // On "b" the guarded parser runs and fails with cur left at 1 and no action, so the guard does
    // not rewind a failure inside it. "\xE9a" shows that a unit off the set fails before anything
    // runs.
    const Row rows[] = {
        {u"", false, 0, 0},  {u"xy", false, 0, 0}, {u"\xE9a", false, 0, 0},
        {u"ay", true, 2, 1}, {u"5y", true, 2, 1},  {u"b", false, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        // Reset per row so each count belongs to one text.
        fired = 0;
        ScanRange r{row.text.data(), row.text.data() + row.text.size()};
        EXPECT_EQ(p.parse(r), row.matched);
        // cur is turned into an offset from the text start to compare with the row.
        EXPECT_EQ(std::size_t(r.cur - row.text.data()), row.cur);
        EXPECT_EQ(fired, row.fired);
    }
}

// The same grammar built without its first-character guards must record
// exactly what the guarded one records, on any text.
TEST(LexerTest, FirstCharacterShortcutsChangeNothing) {
    // Pieces that start or end tokens at awkward places: half literals, prefixes, exponents,
    // comment openers, trigraphs and splices. Random joins of them cross the guards.
    const char16_t* const pieces[] = {
        u"#", u"include", u" ", u"\n", u"\t", u"<a.h>", u"\"a.h", u"<", u">", u"\"", u"'", u"L", u"S", u"u",
        u"\\", u"\\u00e9", u"\\U0001F600", u"\\x4", u"\\101", u"\\n", u"0", u"0x", u"0X1", u"0b1", u"07",
        u"1", u"9", u".", u"e", u"E+", u"p-", u"f", u"ULL", u"i64", u"l", u"x", u"$", u"_", u"a1", u"/*",
        u"*/", u"//", u"?", u"?\?/", u"?\?=", u"%:", u"->", u"*", u"=", u"::", u"\xE9", u"@", u"\v", u"\\\n"};
    // A fixed seed makes the 3000 sources the same on each run, so a failure reproduces.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // Between 1 and 30 pieces per source.
    std::uniform_int_distribution<int> length(1, 30);
    for (int round = 0; round < 3000; ++round) {
        std::u16string source;
        for (int k = length(random); k > 0; --k) source += pieces[pick(random)];
        SCOPED_TRACE(std::string(source.begin(), source.end()));
        LexerState lexed, unguarded;
        // One display_text serves both runs; only the two lexer states are compared.
        Text16 display_text;
        run_steps_before_lexing(source, lexed, display_text);
        run_steps_before_lexing(source, unguarded, display_text);
        lex_source(lexed);
        // The false argument builds the grammar without first-character guards. fix_up_tokens is
        // not run, so raw lexer output is compared.
        lex_source<false>(unguarded);
        // ASSERT_EQ ends the test at the first source that differs, with the trace naming it.
        ASSERT_EQ(serialize(lexed.tokens), serialize(unguarded.tokens));
        ASSERT_EQ(serialize(lexed.overlays), serialize(unguarded.overlays));
    }
}

}  // namespace
