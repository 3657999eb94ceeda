// The parser-combinator library: every leaf and combinator as a table of
// input, result, where `cur` stands afterwards and which actions fired; the
// types the spelling builds; rule sharing and lifetime; long inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "parse/combinators.h"

namespace {

using namespace std::literals;

// Every test action writes into one log, as "name[begin,end)" with offsets
// into the text being parsed; plain-function actions leave no other choice.
struct Recorder {
    // Tests the parser-combinator library in parse/combinators.h. Most tests pass rows to check,
    // which copies each row's text into a buffer, runs the row's parser over a ScanRange, and
    // compares the result, where cur ends up, that end is untouched, and the action log kept in
    // the global Recorder. AnyParser erases parser types so one row list can mix them; Rec, Flag,
    // SetFlag, Counted and Tracked are small callables and parsers that log actions, answer
    // predicates, flip flags, count predicate calls and count live copies. Static asserts pin down
    // the types the operators and helper functions build, and later tests cover rule sharing,
    // lifetimes and multi-megabyte inputs.
    const Char16* base = nullptr;
    std::string log;
};
// Global because a plain function pointer such as record_fn has no place to carry its own log;
// check and the flag test reset it before each run.
Recorder recorder;

void record(const char* name, const Char16* begin, const Char16* end) {
    if (!recorder.log.empty()) recorder.log += ' ';
    recorder.log += name;
    // Offsets are taken from base, so base must point at the start of the buffer being parsed, or
    // the logged numbers are meaningless.
    recorder.log += '[' + std::to_string(begin - recorder.base) + ',' + std::to_string(end - recorder.base) + ')';
}

// The name lets one log tell apart several actions in the same grammar, such as "a" and "b" below.
struct Rec {
    const char* name;
    void operator()(const Char16* begin, const Char16* end) const { record(name, begin, end); }
};

void record_fn(const Char16* begin, const Char16* end) { record("fn", begin, end); }

struct Flag {
    // Reads the bool through a pointer at each call, so a flag changed during a parse is seen by
    // the next call; the flip-mid-parse test relies on that.
    const bool* on;
    bool operator()() const { return *on; }
};

struct SetFlag {
    bool* flag;
    bool value;
    // Ignores the matched range and only stores value, which turns a cond elsewhere in the grammar
    // on or off.
    void operator()(const Char16*, const Char16*) const { *flag = value; }
};

// A predicate that counts how often it is asked.
struct Counted {
    int* asked;
    bool value;
    bool operator()() const {
        // Counts before answering, so each call is counted whether it answers true or false.
        ++*asked;
        return value;
    }
};

// Named objects give Flag a stable address to point at for the whole test run.
const bool yes = true;
const bool no = false;

// A parser of any type, so that one table can mix letters.
struct AnyParser {
    // Holds a copy of the wrapped parser inside the lambda, so the original can go out of scope
    // before the row runs.
    std::function<bool(ScanRange&)> run;

    // Excluding AnyParser itself keeps a copied AnyParser from being wrapped again inside a new
    // one.
    template <class P>
        requires(!std::same_as<P, AnyParser> && Parser<P>)
    AnyParser(P p) : run([p](ScanRange& r) { return p.parse(r); }) {}

    bool parse(ScanRange& r) const { return run(r); }
};

std::string shown(std::u16string_view text) {
    std::string out;
    for (Char16 u : text) {
        if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", unsigned(u));
            out += hex;
        }
    }
    return out;
}

// A '|' in a row's text marks the end of the scan range. It is taken out of
// the buffer, so what follows it stays readable right behind `end` and a
// parser that looks past the end would see it.
struct Row {
    AnyParser parser;
    std::u16string_view text;
    bool ok;
    // Expected offset of r.cur from the buffer start after the parse, whether the parse succeeded
    // or failed.
    long cur;
    // Expected action log; empty when no action should fire.
    std::string log = "";
};

void check(std::initializer_list<Row> rows) {
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << index++ << ": \"" << shown(row.text) << '"');
        // An owned copy, so the '|' can be erased and the parser sees a buffer that really goes on
        // past end.
        std::u16string buffer(row.text);
        std::size_t length = buffer.size();
        if (const std::size_t bar = buffer.find(u'|'); bar != std::u16string::npos) {
            // After the erase, the units that followed '|' move up to start at end, so a parser
            // reading past the range would meet them and be caught.
            buffer.erase(bar, 1);
            length = bar;
        }
        const Char16* begin = buffer.data();
        // Reset per row so offsets are measured from this buffer and no earlier row's actions show
        // up.
        recorder = Recorder{begin, ""};
        ScanRange r{begin, begin + length};
        EXPECT_EQ(row.parser.parse(r), row.ok);
        EXPECT_EQ(r.cur - begin, row.cur);
        // No parser may move the end of the range, whatever the outcome.
        EXPECT_EQ(r.end, begin + length);
        EXPECT_EQ(recorder.log, row.log);
    }
}

// ---------------------------------------------------------------------------
// What the spelling builds.

template <class L, class R>
concept Sequenceable = requires(L&& l, R&& r) { std::forward<L>(l) >> std::forward<R>(r); };

template <class T, class U>
constexpr bool same = std::is_same_v<T, U>;

// Like the built-in operator, >> groups to the left, so a chain of three nests its first two
// parts.
static_assert(same<decltype(B{} >> E{} >> G{}), C<C<B, E>, G>>);
static_assert(same<decltype(B{} >> (E{} >> G{})), C<B, C<E, G>>>);
// | also groups to the left; explicit parentheses keep both groups as written.
static_assert(same<decltype(B{} | E{} | G{} | H{}), A<A<A<B, E>, G>, H>>);
static_assert(same<decltype((B{} | E{}) | (G{} | H{})), A<A<B, E>, A<G, H>>>);
static_assert(same<decltype(B{} | E{} >> G{}), A<B, C<E, G>>>);  // >> before |
// Binary - groups to the left as well.
static_assert(same<decltype(J{} - B{} - K{}), YZ<YZ<J, B>, K>>);
static_assert(same<decltype(B{} >> (J{} - K{})), C<B, YZ<J, K>>>);
static_assert(same<decltype(*B{} >> B{}), C<D<B>, B>>);          // * before everything
static_assert(same<decltype(opt(B{})), N<B>>);
static_assert(same<decltype(ahead(B{})), O<B>>);
static_assert(same<decltype(until(J{}, H{} | K{})), I<J, A<H, K>>>);
static_assert(same<decltype(cond(B{}, Flag{})), M<B, Flag>>);
static_assert(same<decltype(act(B{}, Rec{})), X<B, Rec>>);
// A plain function and its address both produce the same ActionFn action type.
static_assert(same<decltype(act(B{}, record_fn)), X<B, ActionFn>>);
static_assert(same<decltype(act(B{}, &record_fn)), X<B, ActionFn>>);
// The third argument keeps its own built type, here a sequence with a repetition in it.
static_assert(same<decltype(act_if_next(B{}, Rec{}, E{} >> *E{})), ActIfNextParser<B, Rec, C<E, D<E>>>>);

// A named rule enters by address everywhere except under act, which counts.
static_assert(same<decltype(std::declval<CRule&>() >> B{}), C<CRuleRefParser, B>>);
static_assert(same<decltype(B{} | std::declval<CRule&>()), A<B, CRuleRefParser>>);
static_assert(same<decltype(*std::declval<CRule&>()), D<CRuleRefParser>>);
static_assert(same<decltype(until(J{}, std::declval<CRule&>())), I<J, CRuleRefParser>>);
// Under act the rule's type stays CRule rather than a reference parser, since the action parser
// keeps a copy.
static_assert(same<decltype(act(std::declval<CRule&>(), Rec{})), X<CRule, Rec>>);
static_assert(same<decltype(act(std::declval<CRule&>(), record_fn)), X<CRule, ActionFn>>);
// A temporary rule is accepted by act because it is copied, unlike the operators below.
static_assert(same<decltype(act(CRule(B{}), Rec{})), X<CRule, Rec>>);
static_assert(same<decltype(act_if_next(std::declval<CRule&>(), Rec{}, std::declval<CRule&>())),
                   ActIfNextParser<CRuleRefParser, Rec, CRuleRefParser>>);

// A temporary rule would leave a dangling address; non-parsers are left alone.
static_assert(Sequenceable<CRule&, B>);
static_assert(Sequenceable<const CRule&, B>);
// An rvalue CRule is refused by >>, while lvalue references of either constness are accepted.
static_assert(!Sequenceable<CRule, B>);
static_assert(!Sequenceable<B, int>);
// A type that has its own operator>>, such as a stream, does not get the library's operator.
static_assert(!Sequenceable<std::istream&, B>);

// ---------------------------------------------------------------------------
// Leaves.

TEST(LeafTest, B) {
    check({
        {B{u'x'}, u"x", true, 1},
        {B{u'x'}, u"xy", true, 1},
        {B{u'x'}, u"yx", false, 0},
        {B{u'x'}, u"", false, 0},
        {B{u'x'}, u"|x", false, 0},
        {B{u'\0'}, u"\0"sv, true, 1},
        {B{u'\xFFFF'}, u"\xFFFF", true, 1},
    });
}

TEST(LeafTest, E) {
    const E digit{u'0', u'9'};
    check({
        {digit, u"0", true, 1},
        {digit, u"5", true, 1},
        {digit, u"9x", true, 1},
        {digit, u"/", false, 0},
        {digit, u":", false, 0},
        {digit, u"", false, 0},
        {digit, u"|5", false, 0},
        {E{u'5', u'5'}, u"5", true, 1},
        {E{u'5', u'5'}, u"4", false, 0},
        {E{u'9', u'0'}, u"0", false, 0},
        {E{u'9', u'0'}, u"5", false, 0},
        {E{u'9', u'0'}, u"9", false, 0},
        // Units compare unsigned: 0x8000 is above 'a', not below it.
        {E{u'a', u'\xFFFF'}, u"\x8000", true, 1},
        {E{u'\0', u'\x7F'}, u"\x8000", false, 0},
    });
}

TEST(LeafTest, G) {
    const G exponent{u"eE"};
    check({
        {exponent, u"e", true, 1},
        {exponent, u"E1", true, 1},
        {exponent, u"x", false, 0},
        {exponent, u"\0"sv, false, 0},
        {exponent, u"", false, 0},
        {exponent, u"|e", false, 0},
        {G{u""}, u"a", false, 0},
        {G{u""}, u"\0"sv, false, 0},
    });
}

TEST(LeafTest, HKeepsItsPartialProgress) {
    const H close{u"*/"};
    check({
        {close, u"*/", true, 2},
        {close, u"*/x", true, 2},
        {close, u"*", false, 1},
        {close, u"*x", false, 1},
        {close, u"*|/", false, 1},
        {close, u"**/", false, 1},
        {close, u"/*", false, 0},
        {close, u"", false, 0},
        {H{u""}, u"", true, 0},
        {H{u""}, u"a", true, 0},
        {H{u"a\xFFFF"}, u"a\xFFFF", true, 2},
    });
}

TEST(LeafTest, JAndK) {
    check({
        {J{}, u"a", true, 1},
        {J{}, u"\0"sv, true, 1},
        {J{}, u"", false, 0},
        {J{}, u"|a", false, 0},
        {K{}, u"", true, 0},
        {K{}, u"|a", true, 0},
        {K{}, u"a", false, 0},
    });
}

TEST(LeafTest, StringListParserTakesTheFirstEntryThatMatches) {
    // Static arrays, so the string pointers the parsers keep stay valid while the rows run.
    static const Char16* const longest_first[] = {u">>=", u">>", u">"};
    static const Char16* const shortest_first[] = {u">", u">>", u">>="};
    static const Char16* const empty_first[] = {u"", u"a"};
    static const Char16* const one[] = {u"ab"};
    const StringListParser longest{longest_first, 3};
    const StringListParser shortest{shortest_first, 3};
    check({
        {longest, u">>=", true, 3},
        {longest, u">>x", true, 2},
        {longest, u">x", true, 1},
        {longest, u"x", false, 0},
        {longest, u"", false, 0},
        {longest, u">>|=", true, 2},
        {shortest, u">>=", true, 1},
        {shortest, u">>x", true, 1},
        {shortest, u">x", true, 1},
        {StringListParser{empty_first, 2}, u"a", true, 0},
        {StringListParser{one, 1}, u"ax", false, 0},  // unlike a lone H
        {StringListParser{longest_first, 0}, u">", false, 0},
        {StringListParser{longest_first, -1}, u">", false, 0},
    });
}

// ---------------------------------------------------------------------------
// Combinators.

TEST(CombinatorTest, CLeftNestedChainFailingInEachPart) {
    // Built left-nested, as the static asserts show, so each failing part leaves cur in its own
    // way.
    const auto abcd = act(B{u'a'}, Rec{"a"}) >> act(B{u'b'}, Rec{"b"}) >> act(B{u'c'}, Rec{"c"}) >>
                      act(B{u'd'}, Rec{"d"});
    check({
        {abcd, u"abcd", true, 4, "a[0,1) b[1,2) c[2,3) d[3,4)"},
        {abcd, u"xbcd", false, 0},
        {abcd, u"axcd", false, 0, "a[0,1)"},
        {abcd, u"abxd", false, 0, "a[0,1) b[1,2)"},
        {abcd, u"abcx", false, 3, "a[0,1) b[1,2) c[2,3)"},
        {abcd, u"abc", false, 3, "a[0,1) b[1,2) c[2,3)"},
        // Grouped to the right, the failure of c leaves cur after a instead.
        {B{u'a'} >> (B{u'b'} >> B{u'c'}), u"abx", false, 1},
        // The second part's own progress is dropped.
        {B{u'a'} >> H{u"bc"}, u"abx", false, 1},
        {B{u'a'} >> K{}, u"a", true, 1},
    });
}

TEST(CombinatorTest, AIsOrderedAndNeverRevisited) {
    check({
        {H{u"a"} | H{u"ab"}, u"ab", true, 1},
        {H{u"ab"} | H{u"a"}, u"ab", true, 2},
        {H{u"ab"} | H{u"ax"}, u"ax", true, 2},  // from the start, not from where H stopped
        {H{u"ab"} | H{u"ac"}, u"ay", false, 0},
        {B{u'a'} | B{u'b'} | B{u'c'}, u"c", true, 1},
        {B{u'a'} | B{u'b'} | B{u'c'}, u"d", false, 0},
        // Once the choice took "a", nothing goes back to try "ab".
        {(H{u"a"} | H{u"ab"}) >> B{u'c'}, u"abc", false, 1},
        // The failed first alternative keeps its action; the second starts afresh.
        {act(B{u'a'}, Rec{"a"}) >> B{u'b'}, u"ax", false, 1, "a[0,1)"},
        {(act(B{u'a'}, Rec{"a"}) >> B{u'b'}) | act(B{u'a'} >> B{u'x'}, Rec{"ax"}), u"ax", true, 2,
         "a[0,1) ax[0,2)"},
    });
}

TEST(CombinatorTest, DIsGreedyAndGivesNothingBack) {
    const E letter{u'a', u'z'};
    check({
        {*B{u'a'}, u"", true, 0},
        {*B{u'a'}, u"aaa", true, 3},
        {*B{u'a'}, u"aab", true, 2},
        {*B{u'a'}, u"aa|a", true, 2},
        {*B{u'a'}, u"b", true, 0},
        {*H{u"ab"}, u"ababa", true, 4},  // the failed attempt's progress is dropped
        {*(act(B{u'a'}, Rec{"a"}) >> B{u'b'}), u"abax", true, 2, "a[0,1) a[2,3)"},
        {*letter >> letter, u"ab", false, 2},
        {*letter >> B{u'.'}, u"ab.", true, 3},
    });
}

TEST(CombinatorTest, NOAndYZ) {
    check({
        {opt(B{u'a'}), u"", true, 0},
        {opt(B{u'a'}), u"a", true, 1},
        {opt(B{u'a'}), u"b", true, 0},
        {opt(H{u"ab"}), u"ax", true, 0},
        {opt(act(B{u'a'}, Rec{"a"}) >> B{u'b'}), u"ax", true, 0, "a[0,1)"},
        {ahead(B{u'a'}), u"a", true, 0},
        {ahead(B{u'a'}), u"b", false, 0},
        {ahead(H{u"ab"}), u"ax", false, 0},
        {ahead(act(B{u'a'}, Rec{"a"})), u"a", true, 0, "a[0,1)"},
        {J{} - G{u"\n'"}, u"a", true, 1},
        {J{} - G{u"\n'"}, u"\n", false, 0},
        {J{} - G{u"\n'"}, u"'", false, 0},
        {J{} - G{u"\n'"}, u"", false, 0},
        {H{u"ab"} - B{u'a'}, u"ab", false, 0},  // a shorter match of q excludes p
        {B{u'a'} - H{u"ab"}, u"ab", false, 0},  // so does a longer one
        {J{} - H{u"ab"}, u"ax", true, 1},       // q's partial progress does not matter
        {H{u"ab"} - K{}, u"ax", false, 0},
        {J{} - act(B{u'a'}, Rec{"q"}), u"a", false, 0, "q[0,1)"},
        {J{} - B{u'\n'} - K{}, u"x", true, 1},
        {J{} - B{u'\n'} - K{}, u"\n", false, 0},
    });
}

TEST(CombinatorTest, IStopsAtTheFirstTerminator) {
    const auto comment_tail = until(J{}, H{u"*/"} | K{});
    check({
        {comment_tail, u"ab*/cd*/", true, 4},
        {comment_tail, u"**/", true, 3},
        {comment_tail, u"*/", true, 2},
        {comment_tail, u"ab", true, 2},   // the end of the text terminates
        {comment_tail, u"ab*", true, 3},
        {comment_tail, u"", true, 0},
        {comment_tail, u"a|*/", true, 1},
        {until(B{u'a'}, B{u'b'}), u"aab", true, 3},
        {until(B{u'a'}, B{u'b'}), u"b", true, 1},  // t is tried first
        {until(B{u'a'}, B{u'b'}), u"aac", false, 0},
        {until(B{u'a'}, B{u'b'}), u"aa", false, 0},
        {until(act(J{}, Rec{"p"}), act(B{u'b'}, Rec{"t"})), u"ab", true, 2, "p[0,1) t[1,2)"},
        // A terminator failing part-way does not move the scan: the "*/" that
        // starts at the second star is still found.
        {until(J{}, H{u"*/"}), u"**/", true, 3},
        {until(J{}, H{u"*/"}), u"a*x*/", true, 5},
        {until(J{}, H{u"*/"}), u"a*", false, 0},
    });
}

// These rows expect cond to leave cur where its inner parser left it when it runs, and not to move
// when the flag is false.
TEST(CombinatorTest, MAsksBeforeLookingAtAnything) {
    check({
        {cond(J{}, Flag{&yes}), u"a", true, 1},
        {cond(act(J{}, Rec{"a"}), Flag{&no}), u"a", false, 0},
        {cond(H{u"ab"}, Flag{&yes}), u"ax", false, 1},  // runs on the caller's range
        {cond(H{u"ab"}, Flag{&no}), u"ax", false, 0},
    });

    struct Case {
        AnyParser parser;
        std::u16string_view text;
        int asked;
    };
    int asked = 0;
    // Each count shows how often the predicate is asked for one parse of the text.
    const Case cases[] = {
        {cond(J{}, Counted{&asked, true}), u"", 1},
        {cond(J{}, Counted{&asked, false}), u"a", 1},
        {*cond(B{u'a'}, Counted{&asked, true}), u"aa", 3},
        {opt(B{u'x'}) >> cond(B{u'a'}, Counted{&asked, true}), u"b", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        asked = 0;
        // The result is not checked; only the number of predicate calls matters here.
        parse_text(c.text.data(), c.text.data() + c.text.size(), c.parser);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(CombinatorTest, MSeesFlagsThatActionsFlipMidParse) {
    bool on = true;
    // 'x' switches the 'a' alternative off; 'y' switches it back on.
    const auto grammar = *(cond(act(B{u'a'}, Rec{"a"}), Flag{&on}) | act(B{u'x'}, SetFlag{&on, false}) |
                           act(B{u'y'}, SetFlag{&on, true}));
    struct Case {
        std::u16string_view text;
        long stop;
        std::string log;
        bool on_after;
    };
    const Case cases[] = {
        {u"aaxa", 3, "a[0,1) a[1,2)", false},
        {u"axya", 4, "a[0,1) a[3,4)", true},
        {u"xxyyaa", 6, "a[4,5) a[5,6)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        on = true;
        recorder = Recorder{c.text.data(), ""};
        const ParseResult result = parse_text(c.text.data(), c.text.data() + c.text.size(), grammar);
        EXPECT_EQ(result.stop - c.text.data(), c.stop);
        EXPECT_EQ(recorder.log, c.log);
        EXPECT_EQ(on, c.on_after);
    }
}

TEST(CombinatorTest, XFiresAsSoonAsItsPartMatches) {
    check({
        {act(B{u'a'}, Rec{"x"}), u"ab", true, 1, "x[0,1)"},
        {act(B{u'a'}, Rec{"x"}), u"b", false, 0},
        {act(H{u"ab"}, Rec{"x"}), u"ax", false, 1},  // runs on the caller's range
        {act(*B{u'a'}, Rec{"x"}), u"", true, 0, "x[0,0)"},
        {act(*B{u'a'}, Rec{"x"}), u"aab", true, 2, "x[0,2)"},
        {act(act(B{u'a'}, Rec{"in"}) >> B{u'b'}, Rec{"out"}), u"ab", true, 2, "in[0,1) out[0,2)"},
        {act(B{u'a'}, record_fn), u"a", true, 1, "fn[0,1)"},
        {B{u'a'} >> act(B{u'b'}, &record_fn), u"ab", true, 2, "fn[1,2)"},
    });
}

TEST(CombinatorTest, ActIfNextFiresOnlyWhenNextMatched) {
    const E octal{u'0', u'7'};
    // The prefix action fires only if the digits after the 0 also match.
    const auto octal_number = act_if_next(B{u'0'}, Rec{"prefix"}, octal >> *octal);
    check({
        {octal_number, u"077", true, 3, "prefix[0,1)"},
        {octal_number, u"0779", true, 3, "prefix[0,1)"},
        {octal_number, u"08", false, 1},
        {octal_number, u"0", false, 1},
        {octal_number, u"x", false, 0},
        {octal_number | B{u'0'}, u"08", true, 1},
        {octal_number | B{u'0'}, u"07", true, 2, "prefix[0,1)"},
        // Next's actions run first; next's own partial progress shows.
        {act_if_next(B{u'a'}, Rec{"p"}, act(B{u'b'}, Rec{"n"})), u"ab", true, 2, "n[1,2) p[0,1)"},
        {act_if_next(B{u'a'}, Rec{"p"}, H{u"bc"}), u"abx", false, 2},
        {act_if_next(H{u"ab"}, Rec{"p"}, B{u'c'}), u"ax", false, 1},
        {act_if_next(*B{u'a'}, record_fn, K{}), u"aa", true, 2, "fn[0,2)"},
    });
}

// ---------------------------------------------------------------------------
// Rules, parse_text and failure positions.

TEST(RuleTest, ParseTextReportsStopAndFull) {
    // The rule holds its expression and is used below both by itself and under a repetition.
    const CRule ab(B{u'a'} >> B{u'b'});
    struct Case {
        AnyParser parser;
        std::u16string_view text;
        long stop;
        bool full;
    };
    const Case cases[] = {
        {*B{u'a'}, u"", 0, true},
        {B{u'a'}, u"", 0, false},
        {*B{u'a'}, u"aa", 2, true},
        {*B{u'a'}, u"aab", 2, false},
        {H{u"ab"}, u"ax", 0, false},  // cur moved, but a failure reports the start
        {ab, u"ab", 2, true},
        {ab, u"ac", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        const ParseResult result = parse_text(c.text.data(), c.text.data() + c.text.size(), c.parser);
        EXPECT_EQ(result.stop - c.text.data(), c.stop);
        EXPECT_EQ(result.full, c.full);
    }

    const std::u16string_view text = u"abab";
    // The repetition refers to the rule by address, and two rounds of "ab" reach the end.
    const ParseResult whole = parse_text(text.data(), text.data() + text.size(), *ab);
    EXPECT_EQ(whole.stop, text.data() + 4);
    EXPECT_TRUE(whole.full);
}

TEST(RuleTest, FailurePositions) {
    static const Char16* const list[] = {u"ab"};
    const CRule seq(B{u'a'} >> B{u'b'});
    const CRule lit(H{u"ab"});
    // Built directly from the rule's address, as the operators do for a named rule.
    const CRuleRefParser ref{&lit};
    // Calls the rule's stored implementation directly, without the rule or its reference wrapper,
    // so the rows below can compare the three.
    const auto via_impl = [&lit](ScanRange& r) { return lit.impl->parse(r); };
    struct ViaImpl {
        std::function<bool(ScanRange&)> f;
        bool parse(ScanRange& r) const { return f(r); }
    };
    check({
        {B{u'a'}, u"x", false, 0},
        {E{u'a', u'b'}, u"x", false, 0},
        {G{u"ab"}, u"x", false, 0},
        {J{}, u"", false, 0},
        {K{}, u"x", false, 0},
        {StringListParser{list, 1}, u"ax", false, 0},
        {H{u"ab"}, u"ax", false, 1},
        {H{u"ab"} >> B{u'c'}, u"ax", false, 0},
        {B{u'a'} >> H{u"bc"}, u"abx", false, 1},
        {H{u"ab"} | H{u"ac"}, u"ax", false, 0},
        {H{u"ab"} - K{}, u"ax", false, 0},
        {until(H{u"ab"}, K{}), u"ax", false, 0},
        {ahead(H{u"ab"}), u"ax", false, 0},
        {*H{u"ab"}, u"ax", true, 0},
        {opt(H{u"ab"}), u"ax", true, 0},
        {cond(H{u"ab"}, Flag{&no}), u"ax", false, 0},
        {cond(H{u"ab"}, Flag{&yes}), u"ax", false, 1},
        {act(H{u"ab"}, Rec{"x"}), u"ax", false, 1},
        {act_if_next(H{u"ab"}, Rec{"x"}, B{u'c'}), u"ax", false, 1},
        {act_if_next(B{u'a'}, Rec{"x"}, H{u"bc"}), u"abx", false, 2},
        {ref, u"ax", false, 1},
        {lit, u"ax", false, 1},
        {ViaImpl{via_impl}, u"ax", false, 1},
        {seq, u"ac", false, 1},  // a rule does not shield its caller
        {seq | B{u'a'}, u"ac", true, 1},
    });
}

struct Tracked {
    // A counter shared by every copy: it rises on each construction and falls on each destruction,
    // so a zero at the end means all copies are gone.
    int* live;
    explicit Tracked(int* count) : live(count) { ++*live; }
    Tracked(const Tracked& other) : live(other.live) { ++*live; }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*live; }
    // Succeeds without moving, so it can sit in front of other parsers without changing what they
    // see.
    bool parse(ScanRange&) const { return true; }
};

TEST(RuleTest, CopiesShareOneImplementationDeletedOnce) {
    int live = 0;
    {
        // Held by a unique_ptr so the first rule can be destroyed while the copy lives on.
        auto first = std::make_unique<CRule>(Tracked(&live) >> B{u'a'});
        EXPECT_EQ(live, 1);
        EXPECT_EQ(first->impl->use_count, 1);

        const CRule second(*first);
        // Copying a rule shares the same implementation pointer and raises its use_count rather
        // than copying the expression.
        EXPECT_EQ(second.impl, first->impl);
        EXPECT_EQ(second.impl->use_count, 2);

        first.reset();
        // After the first holder goes, the expression and its Tracked copy are still alive in the
        // shared implementation.
        EXPECT_EQ(live, 1);
        EXPECT_EQ(second.impl->use_count, 1);
        check({{second, u"a", true, 1}});
    }
    // The last holder leaving the scope frees the expression, so no Tracked copy remains.
    EXPECT_EQ(live, 0);
}

TEST(RuleTest, OperandsAreReferencesButActionsHoldCountedCopies) {
    int live = 0;
    std::optional<X<CRule, Rec>> held;
    {
        const CRule rule(Tracked(&live) >> B{u'a'});
        const auto referenced = rule >> B{u'b'};
        // Used under >>, the rule enters by address, so its use_count stays at 1.
        EXPECT_EQ(referenced.p1.rule, &rule);
        EXPECT_EQ(rule.impl->use_count, 1);

        // act takes its own counted copy of the rule, raising use_count to 2.
        held.emplace(act(rule, Rec{"r"}));
        EXPECT_EQ(held->p.impl, rule.impl);
        EXPECT_EQ(rule.impl->use_count, 2);
    }
    EXPECT_EQ(live, 1);  // the action's copy keeps the expression alive
    EXPECT_EQ(held->p.impl->use_count, 1);
    check({{*held, u"a", true, 1, "r[0,1)"}});
    held.reset();
    EXPECT_EQ(live, 0);
}

TEST(RuleTest, ARuleReleasesTheRulesItsActionsHold) {
    int live = 0;
    {
        auto inner = std::make_unique<CRule>(Tracked(&live));
        const CRule outer(act(*inner, Rec{"in"}) >> B{u'b'});
        // The outer rule's act holds a counted copy of inner, so the count is 2 before inner is
        // destroyed.
        EXPECT_EQ(inner->impl->use_count, 2);
        inner.reset();
        EXPECT_EQ(live, 1);
        // The inner expression is still parsed through the copy that act holds; it consumes
        // nothing, so the action logs an empty range.
        check({{outer, u"b", true, 1, "in[0,0)"}});
    }
    // Destroying outer releases its copy of inner, the last holder, so the Tracked object goes
    // too.
    EXPECT_EQ(live, 0);
}

TEST(RuleTest, RuleFromOneCharacter) {
    const CRule x(u'x');
    // dynamic_cast checks the concrete implementation type stored behind impl, not only how the
    // rule behaves.
    EXPECT_NE(dynamic_cast<const CRule::RuleImpl<B>*>(x.impl), nullptr);
    check({
        {x, u"x", true, 1},
        {x, u"y", false, 0},
        {x, u"", false, 0},
    });
}

// ---------------------------------------------------------------------------
// Repetitions over long texts must loop: a recursing D or I would exhaust the
// stack long before the end of a few million characters.

TEST(RepetitionTest, MegabytesOfOneCharacterWithoutRecursion) {
    // 4 << 20 gives 4,194,304 units.
    const std::u16string text(std::size_t{4} << 20, u'a');
    const CRule letter(u'a');
    struct Case {
        const char* name;
        AnyParser parser;
        bool full;
    };
    const Case cases[] = {
        {"D", *B{u'a'}, true},
        {"D over a rule", *letter, true},
        {"I to the end", until(J{}, K{}), true},
        {"I without terminator", until(B{u'a'}, B{u'b'}), false},
        {"rule holding D", CRule(*B{u'a'} >> K{}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult result = parse_text(text.data(), text.data() + text.size(), c.parser);
        EXPECT_EQ(result.full, c.full);
        // On failure parse_text reports the start as stop, as in ParseTextReportsStopAndFull.
        EXPECT_EQ(result.stop, c.full ? text.data() + text.size() : text.data());
    }
}

}  // namespace
