// The combinators that build parsers out of parsers, and the operators and
// short functions that spell them. Including this header gives a grammar the
// whole vocabulary, one line each ("unchanged": `cur` is where it was on
// entry):
//
//   spelling                  builds                   matches                                       cur after failure
//   B{u'x'}                   B                        the one unit 'x' (0 allowed)                  unchanged
//   E{u'0', u'9'}             E                        one unit in ['0', '9']                        unchanged
//   G{u"eE"}                  G                        one unit of the set (never 0)                 unchanged
//   H{u"*/"}                  H                        the units of the string in order; "" = empty  after the longest matched prefix
//   J{}                       J                        any one unit                                  unchanged
//   K{}                       K                        the end of the text, consuming nothing        unchanged
//   StringListParser{s, n}    StringListParser         the first of s[0..n) that matches in full     unchanged
//   CRule rule(p) / rule(c)   CRule                    p / the one unit c (a B)                      as p left it
//   rule (as an operand)      CRuleRefParser           what the rule matches, by address             as the rule's p left it
//   p >> q                    C<p, q>                  p, then q                                     unchanged if p failed; after p if q failed
//   p | q                     A<p, q>                  p, else q from the same start (first wins)    unchanged
//   *p                        D<p>                     p as often as it matches; never gives back    never fails
//   p - q                     YZ<p, q>                 p, where q does not match at the same start   unchanged
//   opt(p)                    N<p>                     p or nothing                                  never fails
//   ahead(p)                  O<p>                     p, consuming nothing                          unchanged
//   until(p, t)               I<p, t>                  p repeated until t matches; t's text too      unchanged
//   cond(p, pred)             M<p, pred>               p while pred() holds; asked before any unit   unchanged if pred() is false; else as p left it
//   act(p, f)                 X<p, f>                  p; then f(begin, end) over p's match          as p left it
//   act(rule, f)              X<CRule, f>              the same, holding a counted copy of the rule  as the rule's p left it
//   act_if_next(p, f, n)      ActIfNextParser<p, f, n> p, then n; then f over p's text only          as p, then n, left it
//
// Operands: a named CRule becomes a CRuleRefParser holding its address (the
// rule must outlive every parse through it); a temporary CRule is refused,
// except by act. Everything else is copied in by value.
// Grouping is C++'s: unary * before binary -, before >>, before |; each binary
// operator groups to the left, so a >> b >> c >> d is C<C<C<a, b>, c>, d>:
// failing in a, b or c leaves `cur` unchanged, failing in d leaves it after c.
// Chains are never flattened, since the nesting decides where `cur` stays.
// Put p - q in parentheses inside >> and | (the compiler asks for them).
// An action is any object or plain function callable as f(begin, end) on a
// const object; a predicate, any object callable as pred() on a const object.
// Actions fire as soon as their part matches and nothing takes them back, not
// even a failing enclosing sequence, a dropped alternative or a look-ahead.
// D and I loop for as long as p matches: a p that can match without consuming
// makes them loop for ever.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "parse/leaves.h"
#include "parse/rule.h"

/// Called with (begin, end) of a match, as an object or a plain function; the
/// result is ignored. Parsers are const, so the call must be too.
template <class F>
concept ParseAction = std::invocable<const std::decay_t<F>&, const Char16*, const Char16*>;

/// Asked with no input: it decides from outside state only.
template <class F>
concept ParsePredicate = std::predicate<const std::decay_t<F>&>;

/// The plain-function form of an action.
using ActionFn = void (*)(const Char16* begin, const Char16* end);

/// Sequence: p1, then p2. If p1 fails, `cur` is unchanged; if p2 fails, `cur`
/// stays after p1 (p2's own progress is dropped).
template <class P1, class P2>
struct C {
    P1 p1;
    P2 p2;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        if (!p1.parse(s)) return false;
        r = s;
        if (!p2.parse(s)) return false;
        r = s;
        return true;
    }
};

/// Ordered choice: p1, or else p2 from the same start. The first match wins
/// even when p2 would match more; nothing ever retries the other alternative.
/// Unchanged on failure.
template <class P1, class P2>
struct A {
    P1 p1;
    P2 p2;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s1 = r;
        if (p1.parse(s1)) {
            r = s1;
            return true;
        }
        ScanRange s2 = r;
        if (p2.parse(s2)) {
            r = s2;
            return true;
        }
        return false;
    }
};

/// Zero or more p, greedy: `cur` ends after the last successful match and
/// nothing is given back to what follows. Never fails.
template <class P>
struct D {
    P p;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        const Char16* last;
        do {
            last = s.cur;
        } while (p.parse(s));
        r.cur = last;
        return true;
    }
};

/// Zero or one p. Never fails.
template <class P>
struct N {
    P p;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        if (p.parse(s)) r = s;
        return true;
    }
};

/// Look-ahead: p must match here; nothing is consumed either way.
template <class P>
struct O {
    P p;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        return p.parse(s);
    }
};

/// Difference: p, provided q does not match at the same start (any match of q
/// there, shorter or longer, excludes p). Unchanged on failure.
template <class P, class Q>
struct YZ {
    P p;
    Q q;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        if (!p.parse(s)) return false;
        ScanRange t = r;
        if (q.parse(t)) return false;
        r = s;
        return true;
    }
};

/// p repeated until t matches, t's text consumed too. t is tried first at
/// every position, so the repetition is as short as possible; it ends when t
/// matches or p fails. Unchanged on failure.
template <class P, class T>
struct I {
    P p;
    T t;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        ScanRange s = r;
        for (;;) {
            // t gets its own copy: a terminator that fails part-way (a bare
            // H"*/" on "**/") must not move the position p continues from, or
            // the scan would step over the terminator it is looking for.
            ScanRange u = s;
            if (t.parse(u)) {
                r.cur = u.cur;
                return true;
            }
            if (!p.parse(s)) return false;
        }
    }
};

/// Condition: p, only while pred() holds. pred is asked afresh at every
/// attempt before any character is looked at, so actions earlier in the same
/// parse may flip it. When it does not hold, p does not run (none of its
/// actions fire) and `cur` is unchanged; otherwise p runs on r itself.
template <class P, class Pred>
struct M {
    P p;
    Pred pred;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (!pred()) return false;
        return p.parse(r);
    }
};

/// Action on match: p on r itself; when it matches, action(begin, end) over
/// exactly p's match, before any enclosing parser knows how the parse ends.
/// On failure the action is not called and `cur` is where p left it.
template <class P, class Act>
struct X {
    P p;
    Act action;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        const Char16* const begin = r.cur;
        if (!p.parse(r)) return false;
        action(begin, r.cur);
        return true;
    }
};

/// p, then next, both consumed and both on r itself; the action gets p's text
/// only, and only once next has matched (so after next's own actions). On
/// failure `cur` is where p, or p and then next, left it.
template <class P, class Act, class Next>
struct ActIfNextParser {
    P p;
    Act action;
    Next next;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        const Char16* const begin = r.cur;
        if (!p.parse(r)) return false;
        const Char16* const p_end = r.cur;
        if (!next.parse(r)) return false;
        action(begin, p_end);
        return true;
    }
};

// The spelling. Each function takes its operands through detail::operand, so
// a named rule enters by address; the constraints keep the operators away
// from everything that is not a parser (streams, pointers, flags).

template <class L, class R>
    requires detail::Operand<L> && detail::Operand<R>
constexpr C<detail::operand_t<L>, detail::operand_t<R>> operator>>(L&& p1, R&& p2) {
    return {detail::operand(std::forward<L>(p1)), detail::operand(std::forward<R>(p2))};
}

template <class L, class R>
    requires detail::Operand<L> && detail::Operand<R>
constexpr A<detail::operand_t<L>, detail::operand_t<R>> operator|(L&& p1, R&& p2) {
    return {detail::operand(std::forward<L>(p1)), detail::operand(std::forward<R>(p2))};
}

template <class L, class R>
    requires detail::Operand<L> && detail::Operand<R>
constexpr YZ<detail::operand_t<L>, detail::operand_t<R>> operator-(L&& p, R&& q) {
    return {detail::operand(std::forward<L>(p)), detail::operand(std::forward<R>(q))};
}

template <class P>
    requires detail::Operand<P>
constexpr D<detail::operand_t<P>> operator*(P&& p) {
    return {detail::operand(std::forward<P>(p))};
}

template <class P>
    requires detail::Operand<P>
constexpr N<detail::operand_t<P>> opt(P&& p) {
    return {detail::operand(std::forward<P>(p))};
}

template <class P>
    requires detail::Operand<P>
constexpr O<detail::operand_t<P>> ahead(P&& p) {
    return {detail::operand(std::forward<P>(p))};
}

template <class P, class T>
    requires detail::Operand<P> && detail::Operand<T>
constexpr I<detail::operand_t<P>, detail::operand_t<T>> until(P&& p, T&& t) {
    return {detail::operand(std::forward<P>(p)), detail::operand(std::forward<T>(t))};
}

template <class P, class Pred>
    requires detail::Operand<P> && ParsePredicate<Pred>
constexpr M<detail::operand_t<P>, std::decay_t<Pred>> cond(P&& p, Pred&& pred) {
    return {detail::operand(std::forward<P>(p)), std::forward<Pred>(pred)};
}

template <class P, class Act>
    requires detail::Operand<P> && (!std::same_as<std::remove_cvref_t<P>, CRule>) && ParseAction<Act>
constexpr X<detail::operand_t<P>, std::decay_t<Act>> act(P&& p, Act&& action) {
    return {detail::operand(std::forward<P>(p)), std::forward<Act>(action)};
}

/// An action on a rule holds its own counted copy of the handle, so the
/// expression keeps the rule's implementation alive (a temporary rule is
/// fine here).
template <class R, class Act>
    requires std::same_as<std::remove_cvref_t<R>, CRule> && ParseAction<Act>
X<CRule, std::decay_t<Act>> act(R&& rule, Act&& action) {
    return {rule, std::forward<Act>(action)};
}

template <class P, class Act, class Next>
    requires detail::Operand<P> && ParseAction<Act> && detail::Operand<Next>
constexpr ActIfNextParser<detail::operand_t<P>, std::decay_t<Act>, detail::operand_t<Next>> act_if_next(
    P&& p, Act&& action, Next&& next) {
    return {detail::operand(std::forward<P>(p)), std::forward<Act>(action),
            detail::operand(std::forward<Next>(next))};
}
