// The leaf parsers: each looks at the characters at `cur` and either consumes
// them or reports no match. Characters are 16-bit units compared as unsigned
// numbers. Leaves that hold strings hold pointers: the strings (and the array
// of a StringListParser) must outlive every use of the parser.
#pragma once

#include <cstdint>

#include "parse/rule.h"

/// The one character `ch` (any value, 0 included). Unchanged on failure.
struct B {
    Char16 ch;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end || *r.cur != ch) return false;
        ++r.cur;
        return true;
    }
};

/// One character c with lo <= c <= hi; never matches when lo > hi. Unchanged on failure.
struct E {
    Char16 lo;
    Char16 hi;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end) return false;
        const Char16 c = *r.cur;
        if (c > hi || c < lo) return false;
        ++r.cur;
        return true;
    }
};

/// One character that occurs in the NUL-terminated `set`. The terminator is
/// not part of the set, so a 0 in the text never matches. Unchanged on failure.
struct G {
    const Char16* set;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end) return false;
        const Char16 c = *r.cur;
        for (const Char16* s = set; *s != 0; ++s) {
            if (*s == c) {
                ++r.cur;
                return true;
            }
        }
        return false;
    }
};

/// The characters of the NUL-terminated `str`, in order; an empty `str`
/// matches at once, even at the end. Moves `cur` as it compares, so on failure
/// `cur` stands after the longest prefix of `str` that matched.
struct H {
    const Char16* str;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        for (const Char16* s = str; *s != 0; ++s) {
            if (r.cur == r.end || *r.cur != *s) return false;
            ++r.cur;
        }
        return true;
    }
};

/// Any one character. Unchanged on failure (at the end).
struct J {
    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        if (r.cur == r.end) return false;
        ++r.cur;
        return true;
    }
};

/// The end of the text; consumes nothing and never moves `cur`.
struct K {
    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const { return r.cur == r.end; }
};

/// The first of `count` NUL-terminated strings, in array order, that matches
/// in full: not the longest, so an entry hides every later entry it is a
/// prefix of. An empty entry matches without consuming; `count` <= 0 matches
/// nothing. Unchanged on failure.
struct StringListParser {
    const Char16* const* strings;
    std::int32_t count;

    TESSOR_FORCE_INLINE bool parse(ScanRange& r) const {
        for (std::int32_t i = 0; i < count; ++i) {
            const Char16* s = strings[i];
            const Char16* c = r.cur;
            while (*s != 0 && c != r.end && *c == *s) {
                ++s;
                ++c;
            }
            if (*s == 0) {
                r.cur = c;
                return true;
            }
        }
        return false;
    }
};
