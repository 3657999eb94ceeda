// The machinery every parser shares: the scan range a parse moves through, the
// parser contract, and `CRule`, the one heap-held, reference-counted element
// that gives an expression an identity other expressions can point at.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "text16.h"

// Parsers are tiny and nest deeply; the lexer only runs at speed when a whole
// expression collapses into one function between rule boundaries.
#ifndef TESSOR_FORCE_INLINE
#if defined(_MSC_VER)
#define TESSOR_FORCE_INLINE __forceinline
#else
#define TESSOR_FORCE_INLINE [[gnu::always_inline]] inline
#endif
#endif

/// The parse state handed by reference to every parser. Parsers only ever move
/// `cur` forward (or leave it); `end` never changes. The text is not copied, so
/// it must stay alive and unchanged for the whole parse, actions included.
struct ScanRange {
    /// The first character not yet consumed.
    const Char16* cur;
    /// One past the last character of the text.
    const Char16* end;
};

/// Anything with `bool parse(ScanRange&) const`. True: matched (possibly
/// nothing) and `cur` moved past the match. False: no match, and where `cur`
/// stands then is part of each parser's own contract (often not the start).
template <class P>
concept Parser = requires(const P& p, ScanRange& r) {
    { p.parse(r) } -> std::same_as<bool>;
};

struct B;  // parse/leaves.h: the expression of a rule made from one character.

/// A handle to a rule: an expression kept on the heap behind one virtual
/// `parse`, shared by every copy of the handle. There is no empty rule, and a
/// rule's expression is fixed when it is built (no assignment).
struct CRule {
    struct RuleImplBase {
        /// Handles sharing this implementation, copies inside expressions included.
        std::int32_t use_count = 1;

        RuleImplBase() = default;
        RuleImplBase(const RuleImplBase&) = delete;
        RuleImplBase& operator=(const RuleImplBase&) = delete;

        virtual bool parse(ScanRange& r) const = 0;
        virtual ~RuleImplBase() = default;
    };

    template <class P>
    struct RuleImpl final : RuleImplBase {
        P expr;

        explicit RuleImpl(const P& e) : expr(e) {}

        // Progress is copied back whatever the result: a rule does not shield
        // its caller from partial progress (a sequence that failed in its
        // second part leaves `cur` after the first). Callers that need the
        // start back work on a copy, as the backtracking combinators do.
        bool parse(ScanRange& r) const override {
            ScanRange s = r;
            const bool result = expr.parse(s);
            r = s;
            return result;
        }
    };

    RuleImplBase* impl;

    /// A rule holding a copy of `expr`. Throws std::bad_alloc like any `new`.
    template <class P>
        requires(!std::same_as<P, CRule> && Parser<P>)
    CRule(const P& expr) : impl(new RuleImpl<P>(expr)) {}

    /// A rule matching the one character `ch` (its expression is a B, so this
    /// needs parse/leaves.h where it is used).
    template <class Leaf = B>
    explicit CRule(Char16 ch) : impl(new RuleImpl<Leaf>(Leaf{ch})) {}

    CRule(const CRule& other) : impl(other.impl) { ++impl->use_count; }
    CRule& operator=(const CRule&) = delete;

    ~CRule() {
        if (--impl->use_count == 0) delete impl;
    }

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const { return impl->parse(r); }
};

/// A rule used inside another expression: the address of the rule object, not
/// owned and not counted. That object must outlive every parse through it.
struct CRuleRefParser {
    const CRule* rule;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const { return rule->impl->parse(r); }
};

namespace detail {

/// What a composition holds for an operand of type T (as deduced by a
/// forwarding reference): a named rule is held by address, everything else by
/// value. A temporary rule is refused, since its address would dangle.
template <class T>
concept Operand = Parser<std::remove_cvref_t<T>> &&
                  (!std::same_as<std::remove_cvref_t<T>, CRule> || std::is_lvalue_reference_v<T>);

template <class P>
    requires(!std::same_as<P, CRule> && Parser<P>)
constexpr const P& operand(const P& p) {
    return p;
}
inline CRuleRefParser operand(const CRule& rule) { return CRuleRefParser{&rule}; }
void operand(const CRule&&) = delete;

template <Operand T>
using operand_t = std::remove_cvref_t<decltype(operand(std::declval<T>()))>;

}  // namespace detail

/// The result of running a parser over a whole text.
struct ParseResult {
    /// After the match on success; the start of the text on failure.
    const Char16* stop;
    /// The parser matched and `stop` is the end of the text.
    bool full;
};

/// Runs `parser` (an expression or a rule) over [begin, end).
template <Parser P>
ParseResult parse_text(const Char16* begin, const Char16* end, const P& parser) {
    ScanRange r{begin, end};
    const bool ok = parser.parse(r);
    const Char16* stop = ok ? r.cur : begin;
    return ParseResult{stop, ok && stop == end};
}
