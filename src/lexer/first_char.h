// Two parsers that let a grammar reject by its first character what could not
// match anyway, so that the common token pays for one table lookup instead of
// a walk through every alternative in front of its own. Neither changes what
// is matched or recorded, under the condition each states.
#pragma once

#include <cstdint>

#include "parse/leaves.h"
#include "parse/rule.h"

/// A set of 16-bit units: one flag per unit below 128 and one that stands for
/// every unit from 128 up. A byte per flag, so that a test is one load.
struct FirstChars {
    bool low[128] = {};
    bool high = false;

    constexpr bool has(Char16 c) const { return c < 128 ? low[c] : high; }
    constexpr FirstChars& add(Char16 c) {
        (c < 128 ? low[c] : high) = true;
        return *this;
    }
    constexpr FirstChars& add(Char16 lo, Char16 hi) {
        for (unsigned c = lo; c <= hi; ++c) add(Char16(c));
        return *this;
    }
    /// Every unit of the NUL-terminated `set`.
    constexpr FirstChars& add(const Char16* set) {
        for (; *set != 0; ++set) add(*set);
        return *this;
    }
};

/// Guard: fails at once, with `cur` unchanged, at the end of the text or when
/// the next unit is not in `first`; otherwise it is p, run on r itself.
///
/// It is only a shortcut where, from any start whose unit is outside `first`,
/// p fails without running an action, and where p cannot match at the end of
/// the text. A grammar where every part that records or matches consumes at
/// least one unit, and where `first` holds every unit p's first leaf accepts,
/// meets both. Used as an alternative of an ordered choice, the guard then
/// changes nothing: the choice drops whatever a failed alternative did to its
/// working copy anyway.
template <class P>
struct FirstCharGuard {
    FirstChars first;
    P p;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end || !first.has(*r.cur)) return false;
        return p.parse(r);
    }
};

template <class P>
constexpr FirstCharGuard<P> guard(const FirstChars& first, const P& p) {
    return {first, p};
}

/// A StringListParser split by first unit: for a next unit below 128 it runs
/// the list of those entries that start with that unit, in their original
/// order; for any other unit, and at the end, it fails with `cur` unchanged.
///
/// It matches exactly what the whole list matches as long as every entry is
/// non-empty and starts with a unit below 128: an entry that starts with
/// another unit could not have matched there, so dropping it changes neither
/// which entry matches first nor where `cur` ends.
struct FirstCharStringList {
    static constexpr int max_entries = 64;
    /// The entries regrouped by first unit, each group in its original order.
    const Char16* grouped[max_entries] = {};
    /// For each first unit below 128, where its group starts in `grouped` and
    /// how many entries it has.
    std::uint8_t group_begin[128] = {};
    std::uint8_t group_count[128] = {};

    /// `strings` must outlive the parser and meet the condition above;
    /// `count` is at most max_entries.
    FirstCharStringList(const Char16* const* strings, std::int32_t count) {
        std::uint8_t n = 0;
        for (unsigned c = 0; c < 128; ++c) {
            group_begin[c] = n;
            for (std::int32_t i = 0; i < count && n < max_entries; ++i) {
                if (strings[i][0] == c) {
                    grouped[n++] = strings[i];
                    ++group_count[c];
                }
            }
        }
    }

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end || *r.cur >= 128) return false;
        const unsigned c = *r.cur;
        return StringListParser{grouped + group_begin[c], group_count[c]}.parse(r);
    }
};
