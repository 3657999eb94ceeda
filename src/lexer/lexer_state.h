// The lexer's state: the texts and position maps the passes before lexing
// rewrite, the two span arrays, and the two context fields that the word
// classification and the header-name rule share. Every stage of the lexer and
// every action of the token grammar receives it as an argument; the pipeline
// holds one per text. Syntax names the two sets of lexical rules a text can be
// lexed by.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexer/token.h"
#include "text16.h"

/// The lexical rules a text is lexed by: the classic ones (trigraphs, the
/// words and literals of C and C++ before 2011) or those of C++23 and C23.
enum class Syntax : std::uint8_t { classic, modern };

/// One stretch of a position map: from unit `text` of the working text on,
/// units stand for consecutive display units starting at `display`, up to
/// where the next stretch starts. A replaced trigraph is a stretch of one unit
/// that stands for `width` 3 display units; every other stretch has width 1.
struct MapStretch {
    std::int32_t text;
    std::int32_t display;
    std::int32_t width;
};

/// The display range of every unit of a working text, kept as the stretches
/// where the text and display_text part ways: a splice removed or a trigraph
/// replaced starts a new one. A text with a few thousand of them needs a few
/// thousand entries instead of one per unit. Empty stands for the identity.
class PosMap {
public:
    bool empty() const { return stretches_.empty(); }
    void clear() {
        stretches_.clear();
        cursor_ = 0;
        current_length_ = 0;
    }
    void swap(PosMap& other) {
        stretches_.swap(other.stretches_);
        std::swap(cursor_, other.cursor_);
        std::swap(current_, other.current_);
        std::swap(current_length_, other.current_length_);
    }
    const std::vector<MapStretch>& stretches() const { return stretches_; }

    /// Appends unit `text` standing for the `width` display units from
    /// `display` on. Units must come in text order, from 0 on, each right
    /// after the one before.
    void add(std::int32_t text, std::int32_t display, std::int32_t width) {
        current_length_ = 0;  // the last stretch may grow: look it up afresh
        if (!stretches_.empty()) {
            const MapStretch& last = stretches_.back();
            if (width == 1 && last.width == 1 && display - last.display == text - last.text) return;
        }
        stretches_.push_back({text, display, width});
    }

    /// Appends the units [from, to) of a text mapped by `source` (or standing
    /// for themselves when it is empty) as units from `text` on.
    void add_range(const PosMap& source, std::int32_t from, std::int32_t to, std::int32_t text) {
        if (from >= to) return;
        if (source.empty()) {
            add(text, from, 1);
            return;
        }
        const std::vector<MapStretch>& s = source.stretches_;
        std::size_t k = source.stretch_of(from);
        source.select(k);
        for (std::int32_t at = from; at < to; ++k) {
            const std::int32_t stretch_end = k + 1 < s.size() ? s[k + 1].text : to;
            add(text + (at - from), s[k].display + (at - s[k].text), s[k].width);
            at = std::min(stretch_end, to);
        }
    }

    /// The display range that unit `i` stands for. Lookups that move forward
    /// a little at a time, as the lexer's do, cost a compare or two.
    PosRange range(std::size_t i) const {
        if (stretches_.empty()) return PosRange{std::int32_t(i), std::int32_t(i + 1)};
        const std::int32_t at = std::int32_t(i);
        // The stretch of the last lookup holds most units looked up next.
        if (std::uint32_t(at - current_.text) >= current_length_) select(stretch_of(at));
        const std::int32_t begin = current_.display + (at - current_.text);
        return PosRange{begin, begin + current_.width};
    }

    /// The first unit whose display range begins at `display` or after it,
    /// or the number of units when there is none.
    std::size_t first_unit_from(std::int32_t display, std::size_t units) const {
        if (stretches_.empty()) return std::min(std::size_t(std::max(display, 0)), units);
        // The last stretch that starts at or before `display`.
        const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), display,
                                            [](std::int32_t v, const MapStretch& s) { return v < s.display; });
        if (after == stretches_.begin()) return 0;
        const MapStretch& s = *(after - 1);
        const std::size_t stretch_end = after == stretches_.end() ? units : std::size_t(after->text);
        if (display == s.display) return std::size_t(s.text);
        // Inside a replaced trigraph the next unit is the first after it.
        const std::size_t i = s.width == 1 ? std::size_t(s.text) + std::size_t(display - s.display)
                                           : std::size_t(s.text) + 1;
        return std::min(i, stretch_end);
    }

private:
    void select(std::size_t k) const {
        cursor_ = k;
        current_ = stretches_[k];
        current_length_ = k + 1 < stretches_.size() ? std::uint32_t(stretches_[k + 1].text - current_.text)
                                                    : std::uint32_t(INT32_MAX) - std::uint32_t(current_.text);
    }

    std::size_t stretch_of(std::int32_t i) const {
        const std::size_t n = stretches_.size();
        const std::size_t k = cursor_;
        if (k + 1 < n && stretches_[k + 1].text <= i && (k + 2 == n || stretches_[k + 2].text > i)) return k + 1;
        const auto after = std::upper_bound(stretches_.begin(), stretches_.end(), i,
                                            [](std::int32_t v, const MapStretch& s) { return v < s.text; });
        return std::size_t(after - stretches_.begin()) - 1;
    }

    std::vector<MapStretch> stretches_;
    // The stretch of the last lookup, and how many units it holds.
    mutable std::size_t cursor_ = 0;
    mutable MapStretch current_{0, 0, 1};
    mutable std::uint32_t current_length_ = 0;
};

struct LexerState {
    /// The working text: normalised, then trigraphs replaced, then splices
    /// removed. The grammar scans it, and the spans' text indices index it
    /// (or, for `bslash_ln` spans, `spare_text` after the last exchange).
    Text16 text;
    /// The display range of every unit of `text`; empty while every unit of
    /// `text` stands for the display unit of the same index (no trigraph
    /// replaced, no splice removed).
    PosMap text_map;
    /// The output area of a rewriting pass, exchanged with the pair above.
    Text16 spare_text;
    PosMap spare_map;
    /// The main spans, types up to `newline`, in the order recorded.
    SpanList tokens;
    /// The overlay spans, in the order recorded.
    SpanList overlays;
    /// Index in `tokens` of the latest identifier-shaped word, or -1.
    std::int32_t last_identifier = -1;
    /// True right after the word of an include directive until the next main span.
    bool include_context = false;
    /// Modern syntax: the display range of each raw string literal from its
    /// opening quote to the end of its closing delimiter (or of the text), in
    /// text order. Read as written, so a splice in there is no splice.
    std::vector<PosRange> raw_stretches;

    LexerState() = default;
    LexerState(const LexerState&) = delete;
    LexerState& operator=(const LexerState&) = delete;

    /// Empties both span arrays.
    void clear_spans() {
        tokens.clear();
        overlays.clear();
    }

    /// The display_text range that unit `i` of `text` stands for.
    PosRange display_range(std::size_t i) const { return text_map.range(i); }
};
