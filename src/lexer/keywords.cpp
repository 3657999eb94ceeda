// What each identifier-shaped word is (classify_word, run as every word is
// recorded) and the retyping pass after lexing (fix_up_tokens).
#include "lexer/keywords.h"

#include <cstdint>
#include <cstring>

#include "lexer/token.h"

namespace {

// The lookup behind word_flags: every word of the three tables, once, in an
// open-addressed table built at compile time. A slot holds the word's length
// (0 marks an empty slot), its flags and its index in `all_words`. The table is
// kept under a third full so that most words outside it stop at the first,
// empty slot, and a collision costs a length compare before any unit compare.
// Modern syntax has a table of its own, with the words it adds besides those,
// so that each syntax finds a word with one lookup and the classic table stays
// as it is.

constexpr std::size_t max_word_length = 22;  // "__multiple_inheritance"

struct Slot {
    std::uint8_t length;
    std::uint8_t flags;
    std::uint8_t word;
};

template <std::size_t WordCount, std::size_t Bits>
struct WordTable {
    static constexpr std::size_t bits = Bits;
    static constexpr std::size_t size = std::size_t{1} << Bits;
    std::array<Word16, WordCount> all_words{};
    std::array<Slot, size> slots{};
    std::size_t word_count = 0;
    std::size_t longest_probe = 0;  // slots looked at, at most, to find a word
};

// Length, first, middle and last unit: enough to spread the table's words,
// and no loop over the word.
template <std::size_t Bits>
constexpr std::size_t word_hash(const Char16* w, std::size_t n) {
    const std::uint64_t key = std::uint64_t{w[0]} | std::uint64_t{w[n - 1]} << 16 |
                              std::uint64_t{w[n / 2]} << 32 | std::uint64_t{n} << 48;
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
}

template <class Table>
constexpr void add_word(Table& t, Word16 w, unsigned flags) {
    std::size_t i = word_hash<Table::bits>(w.data(), w.size());
    for (std::size_t probe = 1;; ++probe, i = (i + 1) % Table::size) {
        Slot& s = t.slots[i];
        if (s.length == 0) {
            t.all_words[t.word_count] = w;
            s = Slot{std::uint8_t(w.size()), std::uint8_t(flags), std::uint8_t(t.word_count)};
            ++t.word_count;
            if (probe > t.longest_probe) t.longest_probe = probe;
            return;
        }
        if (t.all_words[s.word] == w) {
            s.flags = std::uint8_t(s.flags | flags);
            return;
        }
    }
}

template <class Table>
unsigned flags_in(const Table& t, const Char16* first, const Char16* last) {
    const std::size_t n = std::size_t(last - first);
    if (n == 0 || n > max_word_length) return 0;
    for (std::size_t i = word_hash<Table::bits>(first, n);; i = (i + 1) % Table::size) {
        const Slot s = t.slots[i];
        if (s.length == 0) return 0;
        if (s.length == n && std::memcmp(t.all_words[s.word].data(), first, n * sizeof(Char16)) == 0)
            return s.flags;
    }
}

constexpr std::size_t distinct_word_count = 148;  // 13 + 131 + each, interface, ref, value

using ClassicWordTable = WordTable<distinct_word_count, 9>;

template <class Table>
constexpr void add_classic_words(Table& t) {
    for (Word16 w : operator_words) add_word(t, w, word_operator);
    for (Word16 w : keyword_table) add_word(t, w, word_keyword);
    for (const ContextKeywordPair& p : context_keyword_pairs) {
        add_word(t, p.previous, 0);
        add_word(t, p.word, word_pair_second);
    }
}

constexpr ClassicWordTable build_word_table() {
    ClassicWordTable t;
    add_classic_words(t);
    return t;
}

constexpr ClassicWordTable word_table = build_word_table();

static_assert(word_table.word_count == distinct_word_count);
static_assert(3 * word_table.word_count < word_table.size);
static_assert(word_table.longest_probe <= 4, "the hash clusters the table's words");

using ModernWordTable = WordTable<distinct_word_count + modern_keyword_table.size() + module_words.size(), 10>;

constexpr ModernWordTable build_modern_word_table() {
    ModernWordTable t;
    add_classic_words(t);
    for (Word16 w : modern_keyword_table) add_word(t, w, word_keyword);
    for (Word16 w : module_words) add_word(t, w, word_module);
    return t;
}

constexpr ModernWordTable modern_word_table = build_modern_word_table();

static_assert(modern_word_table.word_count == modern_word_table.all_words.size(),
              "a word of the modern tables is a classic word too");
static_assert(3 * modern_word_table.word_count < modern_word_table.size);
static_assert(modern_word_table.longest_probe <= 4, "the hash clusters the table's words");

// Spans hold indices into the lexed text.
bool span_text_is(const Text16& text, const TokenSpan& span, Word16 w) {
    return span.text_end - span.text_begin == w.size() &&
           Word16(text.data() + span.text_begin, w.size()) == w;
}

// True when no main span but a line feed stands before index i of `tokens`
// on its line (i may be the size, for a span about to be appended).
bool opens_line(const SpanList& tokens, std::size_t i) {
    return i == 0 || tokens[i - 1].type == newline;
}

template <std::size_t N>
bool is_one_of(Word16 word, const std::array<Word16, N>& words) {
    for (Word16 w : words)
        if (w == word) return true;
    return false;
}

}  // namespace

unsigned word_flags(const Char16* first, const Char16* last) { return flags_in(word_table, first, last); }

unsigned modern_word_flags(const Char16* first, const Char16* last) {
    return flags_in(modern_word_table, first, last);
}

namespace {

// The first step that applies decides. Called by record_token before the
// word's own span is appended, so tokens.back() is the span before the word and
// last_identifier still designates the previous word. The syntax is a template
// argument so that the classic steps pay nothing for the modern ones.
template <Syntax syntax>
std::int32_t classify(LexerState& lexer, const Char16* first, const Char16* last) {
    constexpr bool modern = syntax == Syntax::modern;
    SpanList& tokens = lexer.tokens;
    const unsigned flags = modern ? modern_word_flags(first, last) : word_flags(first, last);
    const Word16 word(first, std::size_t(last - first));

    // 1. Operator words, even right after a "#": '#and' is two punctuators.
    if (flags & word_operator) return punct;

    // 2. The name after a "#" that opens a line, whatever the name is. Blanks
    //    and comments between them add no span, so they do not interfere.
    if (!tokens.empty()) {
        TokenSpan& hash = tokens.back();
        if (hash.type == punct && span_text_is(lexer.text, hash, u"#") && opens_line(tokens, tokens.size() - 1)) {
            if (word == u"include") lexer.include_context = true;
            if constexpr (modern)
                if (is_one_of(word, modern_header_directives)) lexer.include_context = true;
            hash.type = directive;
            return directive;
        }
    }

    // Modern syntax: "import" and "module" are keywords only where a module
    // declaration or import can stand: first on their line, or right after
    // an "export" that is. After "import" a header name may follow.
    if (modern && (flags & word_module)) {
        const std::size_t n = tokens.size();
        const bool first_on_line = opens_line(tokens, n);
        const bool after_export = n > 0 && span_text_is(lexer.text, tokens[n - 1], u"export") && opens_line(tokens, n - 1);
        if (first_on_line || after_export) {
            if (word == u"import") lexer.include_context = true;
            return keyword;
        }
    }

    // 3. The second word of a context pair makes the previous word a keyword
    //    too. Only words flagged as some pair's second word can match one.
    if ((flags & word_pair_second) && lexer.last_identifier != -1) {
        TokenSpan& previous = tokens[std::size_t(lexer.last_identifier)];
        for (const ContextKeywordPair& pair : context_keyword_pairs) {
            if (pair.word == word && span_text_is(lexer.text, previous, pair.previous)) {
                previous.type = keyword;
                return keyword;
            }
        }
    }

    // 4. A word of the keyword table is a keyword; 5. any other word an identifier.
    return (flags & word_keyword) ? keyword : id;
}

}  // namespace

std::int32_t classify_word(LexerState& lexer, const Char16* first, const Char16* last) {
    return classify<Syntax::classic>(lexer, first, last);
}

std::int32_t classify_modern_word(LexerState& lexer, const Char16* first, const Char16* last) {
    return classify<Syntax::modern>(lexer, first, last);
}

bool opens_header_test(const LexerState& lexer) {
    if (lexer.tokens.empty()) return false;
    const TokenSpan& before = lexer.tokens.back();
    return span_text_is(lexer.text, before, u"__has_include") || span_text_is(lexer.text, before, u"__has_embed");
}

void fix_up_tokens(LexerState& lexer) {
    SpanList& tokens = lexer.tokens;
    const Text16& text = lexer.text;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        TokenSpan& span = tokens[i];

        // A "#" alone on its line: no word followed it to make it a directive.
        if (span.type == punct && span_text_is(text, span, u"#") &&
            (i == 0 || tokens[i - 1].type == newline) &&
            (i + 1 == n || tokens[i + 1].type == newline)) {
            span.type = directive;
            continue;
        }

        // The operand of __identifier( is a name, even when spelled as a keyword.
        if (span.type == keyword && span_text_is(text, span, u"__identifier") && i + 2 < n &&
            tokens[i + 1].type == punct && span_text_is(text, tokens[i + 1], u"(") &&
            tokens[i + 2].type == keyword) {
            tokens[i + 2].type = id;
        }
    }
}
