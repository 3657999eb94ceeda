// Lexing time against input size, on real code and on degenerate inputs built
// to make a careless grammar go quadratic: one huge comment, one huge line of
// identifiers, a million "/*", a long run of '?'. Each benchmark runs at three
// sizes and reports its complexity fit; the time per unit should stay flat.
// Sizes and rates count UTF-16 units (one per byte of an ASCII source). The
// lexing benchmarks time the grammar on warm memory; colorize_real_code times
// the whole pipeline, first touch of every buffer included. The *_modern
// variants run the same with the modern grammar (--modern_syntax).
//
// Build: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BUILD_BENCH=ON
//        cmake --build build-bench --target lexer_bench && build-bench/lexer_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "before_lexing.h"
#include "lexer/cpp_grammar.h"
#include "pipeline/davavaraz.h"

namespace {

namespace fs = std::filesystem;

// Every header of the newest /usr/include/c++/N, concatenated, widened to
// 16-bit units; repeated until it holds at least `size` units, then cut there.
Text16 real_code(std::size_t size) {
    static Text16 all = [] {
        Text16 t;
        const fs::path root = "/usr/include/c++";
        fs::path best;
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(root, ec))
            if (e.is_directory() && (best.empty() || e.path() > best)) best = e.path();
        if (best.empty()) return t;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(best)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
                t.push_back(static_cast<unsigned char>(*it));
        }
        return t;
    }();
    Text16 t;
    if (all.empty()) return t;
    while (t.size() < size) t.insert(t.end(), all.begin(), all.end());
    t.resize(size);
    return t;
}

Text16 repeated(const std::u16string& head, const std::u16string& unit, const std::u16string& tail,
                std::size_t size) {
    Text16 t(head.begin(), head.end());
    while (t.size() + tail.size() < size) t.insert(t.end(), unit.begin(), unit.end());
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
}

Text16 make_input(int kind, std::size_t size) {
    switch (kind) {
    case 0: return real_code(size);
    case 1: return repeated(u"/*", u"comment text ", u"*/", size);
    case 2: return repeated(u"", u"alpha beta_1 $gamma ", u"", size);
    case 3: return repeated(u"", u"/*", u"", size);
    default: return repeated(u"", u"?", u"", size);
    }
}

// Text that has been through the passes before lexing, in a fresh lexer state.
// The span lists grow by blocks, so the timing sees the grammar and the
// first touch of the blocks, not a copy of a growing array.
void prepare(LexerState& lexer, Text16& display_text, const Text16& input, Syntax syntax) {
    run_steps_before_lexing(std::u16string_view(input.data(), input.size()), lexer, display_text, syntax);
}

// The grammar alone (with the recording of every span).
void lex(benchmark::State& state, int kind, Syntax syntax = Syntax::classic) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const Text16 input = make_input(kind, size);
    if (input.empty()) {
        state.SkipWithError("no input");
        return;
    }
    Text16 display_text;
    for (auto _ : state) {
        state.PauseTiming();
        LexerState lexer;
        prepare(lexer, display_text, input, syntax);
        state.ResumeTiming();
        lex_source(lexer, display_text, syntax);
        benchmark::DoNotOptimize(lexer.tokens.size());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
    state.SetComplexityN(state.range(0));
}

// The whole pipeline, text in, HTML out.
void colorize(benchmark::State& state, int kind, bool modern_syntax = false) {
    const Text16 input = make_input(kind, static_cast<std::size_t>(state.range(0)));
    if (input.empty()) {
        state.SkipWithError("no input");
        return;
    }
    ColorScheme scheme;
    set_default_scheme(scheme);
    ByteBuffer out;
    Options options;
    options.modern_syntax = modern_syntax;
    for (auto _ : state) {
        Davavaraz d(&scheme, options);
        d.colorize(input.data(), input.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
    state.SetComplexityN(state.range(0));
}

void lex_real_code(benchmark::State& s) { lex(s, 0); }
void lex_one_comment(benchmark::State& s) { lex(s, 1); }
void lex_one_line_of_identifiers(benchmark::State& s) { lex(s, 2); }
void lex_comment_openers(benchmark::State& s) { lex(s, 3); }
void lex_question_marks(benchmark::State& s) { lex(s, 4); }
void colorize_real_code(benchmark::State& s) { colorize(s, 0); }
void lex_real_code_modern(benchmark::State& s) { lex(s, 0, Syntax::modern); }
void colorize_real_code_modern(benchmark::State& s) { colorize(s, 0, true); }

constexpr std::int64_t mb = 1 << 20;

#define SIZES ->Arg(mb)->Arg(4 * mb)->Arg(10 * mb)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(lex_real_code) SIZES;
BENCHMARK(lex_one_comment) SIZES;
BENCHMARK(lex_one_line_of_identifiers) SIZES;
// Two units per "/*": five million of them at the largest size.
BENCHMARK(lex_comment_openers) SIZES;
BENCHMARK(lex_question_marks) SIZES;
BENCHMARK(colorize_real_code) SIZES;
BENCHMARK(lex_real_code_modern) SIZES;
BENCHMARK(colorize_real_code_modern) SIZES;

}  // namespace

BENCHMARK_MAIN();
