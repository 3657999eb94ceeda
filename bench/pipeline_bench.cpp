// Time per input unit of every stage of the pipeline and of the whole
// colorize (lexing and colorize in modern syntax too), on real code and on the degenerate inputs (NUL bytes, one long
// line, one huge comment, a line of identifiers, "/*" and "?" repeated), at
// 1 and 10 MB, and with --large at 100 MB too. Each stage is timed on warm
// input, its output area first touched inside the timing as in a real run;
// the time per unit should stay flat across the sizes.
//
// Build: cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BUILD_BENCH=ON
//        cmake --build build-bench --target pipeline_bench
// Run:   build-bench/pipeline_bench [--large] [--benchmark_filter=REGEX]
//        (names: STAGE/INPUT/UNITS, for example write/real_code/10485760 or
//        colorize_modern/real_code/1048576)
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "before_lexing.h"
#include "html/byte_sink.h"
#include "lexer/cpp_grammar.h"
#include "lexer/keywords.h"
#include "pipeline/davavaraz.h"
#include "pipeline/paint.h"

namespace {

namespace fs = std::filesystem;

// Every header of the newest /usr/include/c++/N, concatenated, widened to
// 16-bit units; repeated until it holds `size` units.
Text16 real_code(std::size_t size) {
    Text16 all;
    const fs::path root = "/usr/include/c++";
    fs::path best;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec))
        if (e.is_directory() && (best.empty() || e.path() > best)) best = e.path();
    if (best.empty()) return all;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(best))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        for (std::istreambuf_iterator<char> it(in), end; it != end && all.size() < size; ++it)
            all.push_back(static_cast<unsigned char>(*it));
        if (all.size() >= size) break;
    }
    Text16 t;
    while (t.size() < size) t.insert(t.end(), all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), size - t.size())));
    return t;
}

Text16 repeated(const std::u16string& head, const std::u16string& unit, const std::u16string& tail,
                std::size_t size) {
    Text16 t(head.begin(), head.end());
    while (t.size() + tail.size() < size) t.insert(t.end(), unit.begin(), unit.end());
    t.resize(size - tail.size());
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
}

struct Input {
    const char* name;
    Text16 (*make)(std::size_t);
};

const Input inputs[] = {
    {"real_code", real_code},
    {"nul_bytes", [](std::size_t n) { return Text16(n, 0); }},
    {"one_line", [](std::size_t n) { return repeated(u"", u"int a;", u"", n); }},
    {"one_comment", [](std::size_t n) { return repeated(u"/*", u"comment text ", u"*/", n); }},
    {"identifiers", [](std::size_t n) { return repeated(u"", u"alpha beta_1 $gamma ", u"", n); }},
    {"comment_openers", [](std::size_t n) { return repeated(u"", u"/*", u"", n); }},
    {"question_marks", [](std::size_t n) { return repeated(u"", u"?", u"", n); }},
};

// Throws the HTML away, block by block, as a result file would take it.
class DiscardSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        bytes += size;
    }
    std::size_t bytes = 0;
};

// What each stage starts from, made once per input and size by running the
// stages before it.
struct Prepared {
    Text16 input;
    Text16 normalized;
    SpanList lexed_tokens;  // before the fix-ups
    LexerState lexer;                     // after lexing and the fix-ups
    Text16 display_text;
    PaintTable table;
    std::unique_ptr<std::uint8_t[]> styles;
};

ColorScheme default_colors() {
    ColorScheme scheme;
    set_default_scheme(scheme);
    return scheme;
}

const ColorScheme scheme = default_colors();

std::map<std::pair<int, std::size_t>, std::unique_ptr<Prepared>> prepared;

Prepared& prepare(int input, std::size_t size) {
    std::unique_ptr<Prepared>& p = prepared[{input, size}];
    if (p) return *p;
    // One input of one size at a time: the 100 MB ones are large.
    prepared.clear();
    std::unique_ptr<Prepared>& q = prepared[{input, size}];
    q = std::make_unique<Prepared>();
    q->input = inputs[input].make(size);
    run_steps_before_lexing(std::u16string_view(q->input.data(), q->input.size()), q->lexer, q->display_text);
    lex_source(q->lexer, q->display_text, Syntax::classic);
    q->lexed_tokens = q->lexer.tokens;
    fix_up_tokens(q->lexer);
    {
        LexerState normalized;
        normalize_newlines(normalized, q->input.data(), q->input.size());
        q->normalized = std::move(normalized.text);
    }
    q->table = make_paint_table(scheme);
    q->styles.reset(new std::uint8_t[q->display_text.size() + paint_slack]);
    paint_char_styles(q->lexer.tokens, q->lexer.overlays, q->table, q->display_text.size(), q->styles.get());
    return *q;
}

void finish(benchmark::State& state, std::size_t units) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(units));
    state.counters["ns_per_unit"] = benchmark::Counter(double(units), benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}

// Line ends into a fresh working text, as the public API does.
void normalize(benchmark::State& state, int input) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    for (auto _ : state) {
        LexerState lexer;
        normalize_newlines(lexer, p.input.data(), p.input.size());
        benchmark::DoNotOptimize(lexer.text.data());
    }
    finish(state, p.input.size());
}

// Trigraphs replaced and splices removed, into fresh spare texts.
void rewrite(benchmark::State& state, int input) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        LexerState lexer;
        lexer.text = p.normalized;
        state.ResumeTiming();
        replace_trigraphs(lexer, Syntax::classic);
        remove_line_splices(lexer);
        benchmark::DoNotOptimize(lexer.text.data());
    }
    finish(state, p.input.size());
}

// The grammar and the recording of every span, into fresh span lists.
void lex_in(benchmark::State& state, int input, Syntax syntax) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        LexerState lexer;
        Text16 display_text;
        run_steps_before_lexing(std::u16string_view(p.input.data(), p.input.size()), lexer, display_text, syntax);
        state.ResumeTiming();
        lex_source(lexer, display_text, syntax);
        benchmark::DoNotOptimize(lexer.tokens.size());
    }
    finish(state, p.input.size());
}

void lex(benchmark::State& state, int input) { lex_in(state, input, Syntax::classic); }
void lex_modern(benchmark::State& state, int input) { lex_in(state, input, Syntax::modern); }

void fix_up(benchmark::State& state, int input) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        p.lexer.tokens = p.lexed_tokens;
        state.ResumeTiming();
        fix_up_tokens(p.lexer);
        benchmark::DoNotOptimize(p.lexer.tokens.size());
    }
    finish(state, p.input.size());
}

void paint(benchmark::State& state, int input) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    const std::size_t n = p.display_text.size();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> styles(new std::uint8_t[n + paint_slack]);
        paint_char_styles(p.lexer.tokens, p.lexer.overlays, p.table, n, styles.get());
        benchmark::DoNotOptimize(styles.get());
    }
    finish(state, p.input.size());
}

// Both passes of the writer, the HTML handed over in blocks and thrown away.
void write(benchmark::State& state, int input) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    DiscardSink sink;
    for (auto _ : state) {
        HtmlWriter writer{&scheme, {0, 0, 0}, {}};
        write_document(writer, p.table.palette, p.styles.get(), p.display_text.data(), p.display_text.size(), sink);
    }
    finish(state, p.input.size());
    state.counters["html_per_unit"] = double(sink.bytes) / double(state.iterations()) / double(p.input.size());
}

// The whole pipeline, text in, HTML out in blocks.
void colorize_in(benchmark::State& state, int input, bool modern_syntax) {
    Prepared& p = prepare(input, std::size_t(state.range(0)));
    DiscardSink sink;
    Options options;
    options.modern_syntax = modern_syntax;
    for (auto _ : state) colorize_text(p.input.data(), p.input.size(), scheme, options, sink);
    finish(state, p.input.size());
}

void colorize(benchmark::State& state, int input) { colorize_in(state, input, false); }
void colorize_modern(benchmark::State& state, int input) { colorize_in(state, input, true); }

}  // namespace

int main(int argc, char** argv) {
    bool large = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else
            args.push_back(argv[i]);
    }
    constexpr std::int64_t mb = 1 << 20;
    std::vector<std::int64_t> sizes = {mb, 10 * mb};
    if (large) sizes.push_back(100 * mb);

    const std::pair<const char*, void (*)(benchmark::State&, int)> stages[] = {
        {"normalize", normalize}, {"rewrite", rewrite}, {"lex", lex},           {"fix_up", fix_up},
        {"paint", paint},         {"write", write},     {"colorize", colorize},
        // The stages the modern grammar changes.
        {"lex_modern", lex_modern}, {"colorize_modern", colorize_modern},
    };
    // Input by input, so that each is made once for all its stages.
    for (int i = 0; i < int(std::size(inputs)); ++i) {
        for (const std::int64_t size : sizes) {
            for (const auto& [name, run] : stages) {
                const std::string full = std::string(name) + "/" + inputs[i].name;
                benchmark::RegisterBenchmark(full.c_str(), run, i)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(size >= 100 * mb ? 2.0 : 0.5);
            }
        }
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
