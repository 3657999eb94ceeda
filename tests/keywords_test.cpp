// Recording spans and classifying words: record_token's routing and context
// fields, classify_word's five steps, the word lookup against the plain
// tables, and the fix-ups after lexing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lexer/keywords.h"
#include "lexer/lexer_state.h"
#include "lexer/token.h"
#include "lexer/token_model.h"
#include "span_string.h"

namespace {

using span_string::serialize;

std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

bool is_word_start(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool is_word_char(char16_t c) { return is_word_start(c) || (c >= '0' && c <= '9'); }

// A lexer state holding `source` as its text with the identity map (an empty
// one), and a
// lexer-shaped driver that records spans in the order the grammar would:
// blanks skipped, LF as newline, comments as overlays, the header name only
// while include_context holds, words as id, digit runs as numbers, "##" and
// "%:" as one punctuator, any other character as a one-character punctuator.
struct Recorder {
    LexerState lexer;

    explicit Recorder(std::string_view source) {
        lexer.text.assign(source.begin(), source.end());
        lexer.last_identifier = -1;
        lexer.include_context = false;
    }

    void record(std::int32_t type, std::size_t first, std::size_t last) {
        record_token(lexer, type, lexer.text.data() + first, lexer.text.data() + last);
    }

    void lex() {
        const Text16& t = lexer.text;
        const std::size_t n = t.size();
        auto at = [&](std::size_t i) { return i < n ? t[i] : u'\0'; };
        std::size_t i = 0;
        while (i < n) {
            const char16_t c = t[i];
            std::size_t j = i + 1;
            if (c == ' ' || c == '\t') {
            } else if (c == '\n') {
                record(newline, i, j);
            } else if (c == '/' && at(i + 1) == '*') {
                j = i + 2;
                while (j < n && !(t[j - 1] == '*' && t[j] == '/' && j - 1 >= i + 2)) ++j;
                j = j < n ? j + 1 : n;
                record(comment, i, j);
            } else if (c == '/' && at(i + 1) == '/') {
                while (j < n && t[j] != '\n') ++j;
                record(comment, i, j);
            } else if (lexer.include_context && (c == '<' || c == '"')) {
                const char16_t close = c == '<' ? u'>' : u'"';
                while (j < n && t[j] != close && t[j] != '\n') ++j;
                if (j < n && t[j] == '\n') record(newline, j, j + 1);
                j = j < n ? j + 1 : n;
                record(header_name, i, j);
            } else if (is_word_start(c)) {
                while (j < n && is_word_char(t[j])) ++j;
                record(id, i, j);
            } else if (c >= '0' && c <= '9') {
                while (j < n && t[j] >= '0' && t[j] <= '9') ++j;
                record(number, i, j);
            } else {
                if ((c == '#' && at(i + 1) == '#') || (c == '%' && at(i + 1) == ':')) j = i + 2;
                record(punct, i, j);
            }
            i = j;
        }
    }
};

std::string lex_tokens(std::string_view source, bool fix_up) {
    Recorder r(source);
    r.lex();
    if (fix_up) fix_up_tokens(r.lexer);
    return serialize(r.lexer.tokens);
}

// --- word lookup ----------------------------------------------------------

// The tables searched first to last, as plainly as possible.
unsigned reference_flags(std::u16string_view w) {
    unsigned flags = 0;
    for (Word16 op : operator_words)
        if (op == w) flags |= word_operator;
    for (Word16 kw : keyword_table)
        if (kw == w) flags |= word_keyword;
    for (const ContextKeywordPair& p : context_keyword_pairs)
        if (p.word == w) flags |= word_pair_second;
    return flags;
}

unsigned lookup(std::u16string_view w) { return word_flags(w.data(), w.data() + w.size()); }

TEST(WordLookupTest, AgreesWithLinearScanOnTableWordsAndNearMisses) {
    std::vector<std::u16string> words;
    for (Word16 w : operator_words) words.emplace_back(w);
    for (Word16 w : keyword_table) words.emplace_back(w);
    for (const ContextKeywordPair& p : context_keyword_pairs) {
        words.emplace_back(p.previous);
        words.emplace_back(p.word);
    }

    std::vector<std::u16string> probes;
    for (const std::u16string& w : words) {
        probes.push_back(w);
        for (std::size_t len = 1; len < w.size(); ++len) probes.push_back(w.substr(0, len));
        probes.push_back(w + u"x");
        probes.push_back(w + u"_");
        probes.push_back(u"_" + w);
        std::u16string upper = w;
        for (char16_t& c : upper)
            if (c >= 'a' && c <= 'z') c = char16_t(c - 'a' + 'A');
        probes.push_back(upper);
        for (std::size_t k = 0; k < w.size(); ++k) {
            std::u16string changed = w;
            changed[k] = char16_t(changed[k] + 1);
            probes.push_back(changed);
            if (w[k] >= 'a' && w[k] <= 'z') {
                changed[k] = char16_t(w[k] - 'a' + 'A');
                probes.push_back(changed);
            }
            // The same unit with high bits set: compared as 16-bit, not as bytes.
            changed[k] = char16_t(w[k] | 0x100);
            probes.push_back(changed);
        }
    }
    for (const char* extra : {"x", "i", "size", "value_type", "std", "each_", "refs", "Value",
                              "__multiple_inheritance_", "__multiple_inheritancf", "a23456789012345678901234"})
        probes.push_back(widen(extra));

    int matched = 0;
    for (const std::u16string& p : probes) {
        SCOPED_TRACE(std::string(p.begin(), p.end()));
        const unsigned expected = reference_flags(p);
        EXPECT_EQ(lookup(p), expected);
        matched += expected != 0;
    }
    EXPECT_GE(matched, int(words.size()));
}

TEST(WordLookupTest, TablesHoldTheirWordsOnce) {
    for (std::size_t i = 0; i < keyword_table.size(); ++i)
        for (std::size_t j = i + 1; j < keyword_table.size(); ++j)
            EXPECT_NE(keyword_table[i], keyword_table[j]);
    // The operator words are not keywords, and the pair-only words are neither.
    for (Word16 w : operator_words) EXPECT_EQ(lookup(w), unsigned(word_operator));
    for (const char* w : {"each", "interface", "ref", "value"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(lookup(widen(w)) & word_keyword, 0u);
    }
    EXPECT_EQ(lookup(u"class"), unsigned(word_keyword | word_pair_second));
}

// The modern lookup finds every word of the classic tables with the flags the
// classic one gives, and the words modern syntax adds with theirs; near misses
// of those are unknown unless they are table words themselves.
TEST(WordLookupTest, ModernLookupAgreesWithItsTables) {
    const auto modern_lookup = [](std::u16string_view w) { return modern_word_flags(w.data(), w.data() + w.size()); };
    const auto reference = [](std::u16string_view w) {
        unsigned flags = reference_flags(w);
        for (Word16 kw : modern_keyword_table)
            if (kw == w) flags |= word_keyword;
        for (Word16 m : module_words)
            if (m == w) flags |= word_module;
        return flags;
    };
    std::vector<std::u16string> modern_words;
    for (Word16 w : modern_keyword_table) modern_words.emplace_back(w);
    for (Word16 w : module_words) modern_words.emplace_back(w);

    std::vector<std::u16string> probes = modern_words;
    for (const std::u16string& w : modern_words) {
        EXPECT_EQ(lookup(w), 0u) << std::string(w.begin(), w.end());
        for (std::size_t len = 1; len < w.size(); ++len) probes.push_back(w.substr(0, len));
        probes.push_back(w + u"x");
        probes.push_back(u"_" + w);
        for (std::size_t k = 0; k < w.size(); ++k) {
            std::u16string changed = w;
            changed[k] = char16_t(changed[k] + 1);
            probes.push_back(changed);
        }
    }
    for (Word16 w : keyword_table) probes.emplace_back(w);
    for (Word16 w : operator_words) probes.emplace_back(w);
    for (const ContextKeywordPair& p : context_keyword_pairs) {
        probes.emplace_back(p.previous);
        probes.emplace_back(p.word);
    }

    int matched = 0;
    for (const std::u16string& p : probes) {
        SCOPED_TRACE(std::string(p.begin(), p.end()));
        const unsigned expected = reference(p);
        EXPECT_EQ(modern_lookup(p), expected);
        matched += expected != 0;
    }
    EXPECT_GE(matched, int(modern_words.size() + keyword_table.size() + operator_words.size()));
}

// --- record_token ---------------------------------------------------------

TEST(RecordTokenTest, MapsThroughTextMapAndRoutesByType) {
    // The shown text "??=define x", LF, "ab\", LF, "cd", lexed with the
    // trigraph replaced and the splice removed.
    LexerState lexer;
    const std::u16string lexed = u"#define x\nabcd";
    lexer.text.assign(lexed.begin(), lexed.end());
    lexer.text_map.add(0, 0, 3);    // '#' for "??="
    lexer.text_map.add(1, 3, 1);    // "define x", LF, "ab"
    lexer.text_map.add(12, 16, 1);  // "cd" after the splice
    lexer.last_identifier = -1;
    lexer.include_context = false;
    const Char16* t = lexer.text.data();

    record_token(lexer, trigraph, t, t + 1);
    record_token(lexer, punct, t, t + 1);
    record_token(lexer, id, t + 1, t + 7);
    record_token(lexer, id, t + 8, t + 9);
    record_token(lexer, newline, t + 9, t + 10);
    record_token(lexer, id, t + 10, t + 14);

    EXPECT_EQ(serialize(lexer.tokens), "directive[0,3) directive[3,9) id[10,11) newline[11,12) id[12,18)");
    EXPECT_EQ(serialize(lexer.overlays), "trigraph[0,3)");
    // The text indices delimit the characters as lexed.
    EXPECT_EQ(lexer.tokens[4].text_begin, 10u);
    EXPECT_EQ(lexer.tokens[4].text_end, 14u);
    EXPECT_EQ(lexer.last_identifier, 4);
}

TEST(RecordTokenTest, SpanListKeepsEverySpanAcrossItsBlocks) {
    // More spans than one block holds: the list grows by whole blocks.
    constexpr std::int32_t count = (1 << 21) + 3;
    SpanList spans;
    for (std::int32_t i = 0; i < count; ++i) spans.push_back({i % 19, i, i + 1, std::uint32_t(i), 0});
    ASSERT_EQ(spans.size(), std::size_t(count));
    for (const std::int32_t i : {0, (1 << 21) - 1, 1 << 21, count - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spans[std::size_t(i)].begin, i);
        EXPECT_EQ(spans[std::size_t(i)].type, i % 19);
    }
    EXPECT_EQ(spans.back().begin, count - 1);
    std::int32_t expected = 0;
    bool in_order = true;
    for (const TokenSpan& s : spans) in_order &= s.begin == expected++;
    EXPECT_TRUE(in_order);
    EXPECT_EQ(expected, count);
    const SpanList copy = spans;
    EXPECT_EQ(copy.size(), spans.size());
    EXPECT_EQ(copy[std::size_t(count) - 2].text_begin, std::uint32_t(count - 2));
    spans.clear();
    EXPECT_TRUE(spans.empty());
}

TEST(RecordTokenTest, ContextFieldsFollowMainSpansOnly) {
    Recorder r("#include x\n1 y\nz");
    const auto after = [&](std::int32_t type, std::size_t first, std::size_t last) {
        r.record(type, first, last);
        return std::make_pair(r.lexer.include_context, r.lexer.last_identifier);
    };
    using P = std::pair<bool, std::int32_t>;
    EXPECT_EQ(after(punct, 0, 1), P(false, -1));
    EXPECT_EQ(after(id, 1, 8), P(true, 1));  // "include" sets the flag
    EXPECT_EQ(after(comment, 8, 9), P(true, 1));  // overlays change nothing
    EXPECT_EQ(after(bslash_ln, 8, 9), P(true, 1));
    EXPECT_EQ(after(id, 9, 10), P(false, 2));  // the next main span clears it
    EXPECT_EQ(after(newline, 10, 11), P(false, 2));  // a line feed keeps the word
    EXPECT_EQ(after(number, 11, 12), P(false, -1));  // anything else forgets it
    EXPECT_EQ(after(id, 13, 14), P(false, 5));
    EXPECT_EQ(after(newline, 14, 15), P(false, 5));
    EXPECT_EQ(after(header_name, 15, 16), P(false, -1));
    EXPECT_EQ(r.lexer.tokens.size(), 8u);
    EXPECT_EQ(r.lexer.overlays.size(), 2u);
}

// --- classify_word and the fix-ups ----------------------------------------

struct LexCase {
    const char* source;
    const char* tokens;
};

void run_cases(const std::vector<LexCase>& cases, bool fix_up) {
    for (const LexCase& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(lex_tokens(c.source, fix_up), c.tokens);
    }
}

TEST(ClassifyWordTest, Directives) {
    run_cases({
        {"#include <x.h>", "directive[0,1) directive[1,8) header_name[9,14)"},
        {"#  include <x.h>", "directive[0,1) directive[3,10) header_name[11,16)"},
        {"#/* c */include <x.h>", "directive[0,1) directive[8,15) header_name[16,21)"},
        {"#include /* c */ \"x.h\"", "directive[0,1) directive[1,8) header_name[17,22)"},
        {"#include\n<x.h>", "directive[0,1) directive[1,8) newline[8,9) punct[9,10) id[10,11) punct[11,12) id[12,13) punct[13,14)"},
        {"#import <x.h>", "directive[0,1) directive[1,7) punct[8,9) id[9,10) punct[10,11) id[11,12) punct[12,13)"},
        {"#include <x.h\ny", "directive[0,1) directive[1,8) newline[13,14) header_name[9,14) id[14,15)"},
        {"#define X 1", "directive[0,1) directive[1,7) id[8,9) number[10,11)"},
        {"#if\n#else", "directive[0,1) directive[1,3) newline[3,4) directive[4,5) directive[5,9)"},
        {"x\n  #  pragma", "id[0,1) newline[1,2) directive[4,5) directive[7,13)"},
        {"a # include", "id[0,1) punct[2,3) id[4,11)"},
        {"#and", "punct[0,1) punct[1,4)"},
        {"%:include", "punct[0,2) id[2,9)"},
        {"## include", "punct[0,2) id[3,10)"},
        {"# 1 include", "punct[0,1) number[2,3) id[4,11)"},
        {"#include #include", "directive[0,1) directive[1,8) punct[9,10) id[10,17)"},
    }, false);
}

TEST(ClassifyWordTest, KeywordsOperatorWordsAndContextPairs) {
    run_cases({
        {"for each", "keyword[0,3) keyword[4,8)"},
        {"ref class", "keyword[0,3) keyword[4,9)"},
        {"value struct", "keyword[0,5) keyword[6,12)"},
        {"interface class", "keyword[0,9) keyword[10,15)"},
        {"for\neach", "keyword[0,3) newline[3,4) keyword[4,8)"},
        {"for /* c */ each", "keyword[0,3) keyword[12,16)"},
        {"for // c\n each", "keyword[0,3) newline[8,9) keyword[10,14)"},
        {"for (each", "keyword[0,3) punct[4,5) id[5,9)"},
        {"for 1 each", "keyword[0,3) number[4,5) id[6,10)"},
        {"ref ref class", "id[0,3) keyword[4,7) keyword[8,13)"},
        {"ref value class", "id[0,3) keyword[4,9) keyword[10,15)"},
        {"each for", "id[0,4) keyword[5,8)"},
        {"class ref", "keyword[0,5) id[6,9)"},
        {"ref", "id[0,3)"},
        {"each", "id[0,4)"},
        {"value = 1", "id[0,5) punct[6,7) number[8,9)"},
        {"Ref class", "id[0,3) keyword[4,9)"},
        {"for Each", "keyword[0,3) id[4,8)"},
        {"new delete not_eq", "punct[0,3) punct[4,10) punct[11,17)"},
        {"Class CLASS clas classes", "id[0,5) id[6,11) id[12,16) id[17,24)"},
        {"__attribute__ __declspec _Bool", "keyword[0,13) keyword[14,24) keyword[25,30)"},
        {"int x", "keyword[0,3) id[4,5)"},
    }, false);
}

TEST(FixUpTokensTest, LoneHashAndIdentifierOperand) {
    run_cases({
        {"#", "directive[0,1)"},
        {"#\n", "directive[0,1) newline[1,2)"},
        {"# /* c */\nx", "directive[0,1) newline[9,10) id[10,11)"},
        {"x\n#\ny", "id[0,1) newline[1,2) directive[2,3) newline[3,4) id[4,5)"},
        {"# 1", "punct[0,1) number[2,3)"},
        {"x #", "id[0,1) punct[2,3)"},
        {"##", "punct[0,2)"},
        {"#and", "punct[0,1) punct[1,4)"},
        {"__identifier(class)", "keyword[0,12) punct[12,13) id[13,18) punct[18,19)"},
        {"__identifier (class)", "keyword[0,12) punct[13,14) id[14,19) punct[19,20)"},
        {"__identifier(x)", "keyword[0,12) punct[12,13) id[13,14) punct[14,15)"},
        {"__identifier[class]", "keyword[0,12) punct[12,13) keyword[13,18) punct[18,19)"},
        {"__identifier(", "keyword[0,12) punct[12,13)"},
        {"__identifier(int", "keyword[0,12) punct[12,13) id[13,16)"},
        {"__identifier(new", "keyword[0,12) punct[12,13) punct[13,16)"},
    }, true);
}

}  // namespace
