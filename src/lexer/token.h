// The classes a character can belong to and the span record that carries one
// classified stretch of the shown text. Types up to `newline` are main types
// (one span per token, left to right); the rest are overlays painted on top.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "tessor/tessor.h"
#include "text16.h"

// The enumeration is the public one: a scheme's style slots are indexed by it.
using TokenType = tessor::TokenType;
using enum tessor::TokenType;

inline constexpr int token_type_count = tessor::token_type_count;

/// The first overlay type, right after `newline`. It has no name and nothing
/// produces it; it keeps its slot in the style table, and painting skips it.
inline constexpr std::int32_t first_overlay_type = 10;

/// True for the types whose spans go to `overlays` rather than `tokens`.
constexpr bool is_overlay_type(std::int32_t type) { return type >= first_overlay_type; }

/// A half-open range [begin, end) of display_text positions.
struct PosRange {
    std::int32_t begin;
    std::int32_t end;
};

/// One recorded span. `begin`/`end` index display_text; `text_begin`/`text_end`
/// delimit the characters as the lexer saw them, as indices into the text that
/// was lexed (0 for trigraph spans). Twenty bytes: a text gives up to one span
/// per unit, and they are all held until painting.
struct TokenSpan {
    std::int32_t type;
    std::int32_t begin;
    std::int32_t end;
    std::uint32_t text_begin;
    std::uint32_t text_end;
};

/// The spans of one text, in the order recorded. A text gives anything from
/// one span per few units to more than one per unit, so the list grows by
/// blocks that stay where they are: it never holds an old and a new copy of
/// itself at once and never copies a span as it grows.
class SpanList {
public:
    SpanList() = default;
    SpanList(std::initializer_list<TokenSpan> spans) {
        for (const TokenSpan& s : spans) push_back(s);
    }
    SpanList(const SpanList& other) { *this = other; }
    SpanList& operator=(const SpanList& other) {
        if (this == &other) return *this;
        clear();
        for (const TokenSpan& s : other) push_back(s);
        return *this;
    }
    SpanList(SpanList&&) noexcept = default;
    SpanList& operator=(SpanList&&) noexcept = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    TokenSpan& operator[](std::size_t i) { return blocks_[i >> block_bits][i & block_mask]; }
    const TokenSpan& operator[](std::size_t i) const { return blocks_[i >> block_bits][i & block_mask]; }
    TokenSpan& back() { return (*this)[size_ - 1]; }
    const TokenSpan& back() const { return (*this)[size_ - 1]; }

    void push_back(const TokenSpan& span) {
        if ((size_ & block_mask) == 0 && (size_ >> block_bits) == blocks_.size())
            blocks_.emplace_back(new TokenSpan[block_size]);
        (*this)[size_++] = span;
    }
    /// Removes the spans [from, to), moving the later ones down, and gives
    /// back the blocks no longer needed.
    void erase(std::size_t from, std::size_t to) {
        const std::size_t gap = to - from;
        if (gap == 0) return;
        for (std::size_t i = to; i < size_; ++i) (*this)[i - gap] = (*this)[i];
        size_ -= gap;
        blocks_.resize((size_ + block_mask) >> block_bits);
    }
    /// Empties the list and gives its blocks back.
    void clear() {
        blocks_.clear();
        size_ = 0;
    }
    void swap(SpanList& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
    }

    /// Calls f(span) for every span in order, a block at a time.
    template <class F>
    void for_each(F f) const {
        for (std::size_t b = 0; b * block_size < size_; ++b) {
            const TokenSpan* p = blocks_[b].get();
            const TokenSpan* end = p + std::min(block_size, size_ - b * block_size);
            for (; p != end; ++p) f(*p);
        }
    }

    template <class List, class Span>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TokenSpan;
        using difference_type = std::ptrdiff_t;
        using pointer = Span*;
        using reference = Span&;

        Iterator(List* list, std::size_t i) : list_(list), i_(i) {}
        Span& operator*() const { return (*list_)[i_]; }
        Span* operator->() const { return &(*list_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) { return Iterator(list_, i_++); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.i_ != b.i_; }

    private:
        List* list_;
        std::size_t i_;
    };
    using iterator = Iterator<SpanList, TokenSpan>;
    using const_iterator = Iterator<const SpanList, const TokenSpan>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    // 2^21 spans, 40 MiB a block: larger than any block the allocator keeps
    // for itself, so that a released list goes back to the system at once.
    // What a small text leaves of its one block is never touched and costs
    // no memory.
    static constexpr std::size_t block_bits = 21;
    static constexpr std::size_t block_size = std::size_t{1} << block_bits;
    static constexpr std::size_t block_mask = block_size - 1;

    std::vector<std::unique_ptr<TokenSpan[]>> blocks_;
    std::size_t size_ = 0;
};
