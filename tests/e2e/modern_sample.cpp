// A small program that shows most of what the colorizer tells apart:
// directives and header names, comments, keywords, numbers with their
// prefixes, exponents and suffixes, character and string literals with
// escape sequences, and a macro continued over a line splice.
#include <cstdio>
#include <vector>

#define SQUARE(x) \
    ((x) * (x))

/* Counts the bits set in a word — the classic loop. */
static unsigned count_bits(unsigned long long word) {
    unsigned n = 0u;
    for (; word != 0; word &= word - 1) ++n;
    return n;
}

int main() {
    const std::vector<unsigned long long> values = {0x2Au, 0b1011, 017, 1'000'000ULL};
    const double scale = 6.02e23;
    const char tab = '\t';
    const char16_t omega = u'\u03A9';

    for (auto v : values)
        std::printf("%llu has %u bits set%c\n", v, count_bits(v), tab);

    std::printf("scale squared: %g\n", SQUARE(scale));
    std::printf("omega is U+%04X\n", static_cast<unsigned>(omega));
    return 0;
}
