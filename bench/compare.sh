#!/usr/bin/env bash
# Whole-process comparison of the tool with the floor escaper (the least work
# any tool writing this kind of HTML must do: read, escape, write) and with the
# highlighters that Debian packages, on a corpus of real C++: the g++ standard
# library headers.
#
# Usage: bench/compare.sh [options]
#
#   --rounds N            rounds of the interleaved run (default 7; 3 with --memory)
#   --size BYTES          corpus size (default 10000000)
#   --slow-size BYTES     prefix of the corpus that the slow peers run on; their
#                         time is scaled to --size (default 1000000)
#   --small-size BYTES    the small real-code input (default 20000)
#   --out DIR             where the results go (default bench/results)
#   --no-chart            no SVG chart
#   --memory              the memory run instead (below)
#   --nul-size BYTES      memory run: the file of NUL bytes (default 5000000)
#   --line-size BYTES     memory run: the single line of "int a;" (default 100000000)
#   --degenerate-size BYTES  memory run: each degenerate input (default 10000000)
#   --scaling "BYTES ..." memory run: sizes for the time per byte
#                         (default "1000000 10000000 100000000")
#   --scaling-inputs "NAME ..."  memory run: inputs for the time per byte, of
#                         real, comment, identifiers, openers, questions
#                         (default all five)
#
# Default run: builds the tool in Release into build-bench/, the floor escaper
# and bench/run_stats.cpp with g++ -O2, installs the peers and gnuplot when
# missing, builds the corpus, then runs every program once per round, in an
# order of the round's own and each run after a sync, on the corpus (the slow
# peers on its prefix), on the 1 MB prefix and on the small input. Prints a
# markdown table of the medians and writes it, with the date, the machine and
# this command, to DIR/compare.md and the chart to DIR/compare.svg. About a
# minute on 2 idle cores at 7 rounds.
#
# Memory run (--memory): peak resident memory per input byte of the tool's
# first variant (and of the floor) on real code, a small real-code file, NUL
# bytes, one long line and the degenerate inputs of lexer_bench.cpp, then wall
# time per input byte of real code and of the degenerate inputs at each
# --scaling size. Prints the tables and writes them to DIR/memory.md. A few
# minutes on 2 idle cores; the 100 MB cases take most of it and up to 2 GB of
# memory.
#
# Inputs and outputs live in build-bench/compare/; each output is deleted as
# soon as it was measured. MB means 10^6 bytes, MiB 2^20.
set -euo pipefail

# The tool's variants: a name and the switches added to the command line. A
# variant the built tool rejects (say, a switch it does not have yet) is
# skipped with a note.
tool_variants=(
    "TessorDavavaraz|"
    "TessorDavavaraz --modern_syntax|--modern_syntax"
)

# The peers: name, speed, command. "slow" peers run on the --slow-size prefix
# and their time is scaled; {in} and {out} stand for the input and output
# paths. Each writes an HTML fragment of C++ with inline styles, the nearest
# each has to the tool's output (source-highlight's html format writes <font>,
# <b> and <i> tags, as the tool does).
peers=(
    "highlight|slow|highlight --syntax=cpp --out-format=html --fragment --inline-css --input={in} --output={out}"
    "source-highlight|slow|source-highlight --src-lang=cpp --out-format=html --no-doc --input={in} --output={out}"
    "Pygments|slow|/usr/bin/pygmentize -l cpp -f html -O noclasses=True -o {out} {in}"
)
peer_packages=(highlight source-highlight python3-pygments)

root="$(cd "$(dirname "$0")/.." && pwd)"
command_line="bench/compare.sh$(printf ' %q' "$@")"
[ $# -gt 0 ] || command_line="bench/compare.sh"
rounds=""
size=10000000
slow_size=1000000
small_size=20000
out_dir="$root/bench/results"
chart=1
memory=0
nul_size=5000000
line_size=100000000
degenerate_size=10000000
scaling_sizes="1000000 10000000 100000000"
scaling_inputs="real comment identifiers openers questions"

usage() {
    sed -n '/^# Usage:/,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit "${1:-0}"
}

while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --slow-size) slow_size="$2"; shift 2 ;;
    --small-size) small_size="$2"; shift 2 ;;
    --out) out_dir="$2"; shift 2 ;;
    --no-chart) chart=0; shift ;;
    --memory) memory=1; shift ;;
    --nul-size) nul_size="$2"; shift 2 ;;
    --line-size) line_size="$2"; shift 2 ;;
    --degenerate-size) degenerate_size="$2"; shift 2 ;;
    --scaling) scaling_sizes="$2"; shift 2 ;;
    --scaling-inputs) scaling_inputs="$2"; shift 2 ;;
    -h | --help) usage 0 ;;
    *) echo "unknown option: $1" >&2; usage 2 >&2 ;;
    esac
done
[ -n "$rounds" ] || rounds=$([ "$memory" = 1 ] && echo 3 || echo 7)
for n in "$rounds" "$size" "$slow_size" "$small_size" "$nul_size" "$line_size" \
    "$degenerate_size" $scaling_sizes; do
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "not a positive number: $n" >&2; exit 2; }
done
[ "$memory" = 1 ] || [ "$slow_size" -le "$size" ] || { echo "--slow-size is larger than --size" >&2; exit 2; }
[ "$degenerate_size" -ge 4 ] || { echo "--degenerate-size must be at least 4" >&2; exit 2; }
for n in $scaling_sizes; do
    [ "$n" -ge 4 ] || { echo "--scaling sizes must be at least 4" >&2; exit 2; }
done

build="$root/build-bench"
work="$build/compare"
case "$work" in *' '*) echo "the work folder must not contain blanks: $work" >&2; exit 2 ;; esac
mkdir -p "$work" "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

# --- build -----------------------------------------------------------------

extra_packages=()
[ "$memory" = 1 ] || extra_packages=("${peer_packages[@]}")
[ "$memory" = 1 ] || [ "$chart" = 0 ] || extra_packages+=(gnuplot-nox)
bash "$root/scripts/deps.sh" "${extra_packages[@]}" >&2 ||
    echo "note: some packages could not be installed; what is missing is skipped" >&2

echo "building the tool (Release, $build)" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target TessorDavavaraz -j 2 >/dev/null
tool="$build/TessorDavavaraz"
g++ -O2 -o "$work/floor_escaper" "$root/bench/floor_escaper.cpp"
g++ -O2 -o "$work/run_stats" "$root/bench/run_stats.cpp"
floor="$work/floor_escaper"
run_stats="$work/run_stats"

# --- inputs ----------------------------------------------------------------

header_dir="$(ls -d /usr/include/c++/*/ 2>/dev/null | sort -V | tail -n 1)"
[ -n "$header_dir" ] || { echo "no C++ headers under /usr/include/c++" >&2; exit 1; }
header_dir="${header_dir%/}"

# Every file under the newest /usr/include/c++/N, in byte-wise sorted path
# order, concatenated and repeated as often as needed, cut at exactly SIZE bytes.
make_real_code() {
    local bytes="$1" file="$2" total reps
    total=$(find "$header_dir" -type f -print0 | du -cb --files0-from=- | tail -n 1 | cut -f 1)
    reps=$(((bytes + total - 1) / total))
    head -c "$bytes" < <(
        for ((i = 0; i < reps; i++)); do
            find "$header_dir" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat
        done 2>/dev/null
    ) >"$file"
}

# UNIT repeated without line ends, cut at exactly SIZE bytes.
make_repeated() {
    local unit="$1" bytes="$2" file="$3"
    head -c "$bytes" < <(yes -- "$unit" | tr -d '\n') >"$file"
}

# The inputs of the time per byte, by name: real code, or a degenerate input
# of lexer_bench.cpp, at exactly SIZE bytes.
make_input() {
    local name="$1" bytes="$2" file="$3"
    case "$name" in
    real) make_real_code "$bytes" "$file" ;;
    comment) { printf '/*'; head -c "$((bytes - 4))" < <(yes -- "comment text " | tr -d '\n'); printf '*/'; } >"$file" ;;
    identifiers) make_repeated "alpha beta_1 \$gamma " "$bytes" "$file" ;;
    openers) make_repeated "/*" "$bytes" "$file" ;;
    questions) make_repeated "?" "$bytes" "$file" ;;
    esac
}
input_label() {
    case "$1" in
    real) echo "real code" ;;
    comment) echo "one comment" ;;
    identifiers) echo "one line of identifiers" ;;
    openers) echo "\`/*\` repeated" ;;
    questions) echo "\`?\` repeated" ;;
    esac
}

# --- measuring ---------------------------------------------------------------

results="$work/results.txt"
: >"$results"

# measure KEY INPUT TEMPLATE: runs the command once and appends
# "KEY wall user sys peak_kib minflt majflt status" to the results.
measure() {
    local key="$1" input="$2" template="$3" output="$work/out.html" cmd line
    cmd="${template//\{in\}/$input}"
    cmd="${cmd//\{out\}/$output}"
    local -a argv
    read -r -a argv <<<"$cmd"
    # Nothing the run before left to write is still on its way to the disk:
    # a program that syncs its result would wait for it too.
    sync
    line=$("$run_stats" "${argv[@]}")
    rm -f "$output"
    if [ "${line##* }" != 0 ]; then
        echo "failed (status ${line##* }): $cmd" >&2
        exit 1
    fi
    echo "$key ${line% *}" >>"$results"
}

# median KEY FIELD: the median of one field (2 = wall, 5 = peak KiB, ...) over
# the rounds of KEY.
median() {
    awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
minimum() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results" | sort -g | head -n 1; }
maximum() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' "$results" | sort -g | tail -n 1; }

calc() { awk "BEGIN { printf \"$1\", $2 }"; }

machine() {
    local cpu
    cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
    echo "${cpu:-$(uname -m)}, $(nproc) cores, $(free -g | awk '/^Mem:/ { print $2 }') GiB"
}

today="$(date -u +%Y-%m-%d)"

# The programs: name, the command template, and whether it is slow.
names=()
templates=()
slow=()
notes=()

echo "int main() { return 0; }" >"$work/probe.cpp"
for v in "${tool_variants[@]}"; do
    name="${v%%|*}"
    switches="${v#*|}"
    if "$tool" --no_logo $switches "$work/probe.cpp" "$work/probe.html" >/dev/null 2>&1; then
        names+=("$name")
        templates+=("$tool --no_logo ${switches:+$switches }{in} {out}")
        slow+=(0)
    else
        notes+=("$name: skipped, the built tool rejects \`$switches\`.")
    fi
    rm -f "$work/probe.html"
done
[ ${#names[@]} -gt 0 ] || { echo "the built tool rejects every variant" >&2; exit 1; }
names+=("floor escaper")
templates+=("$floor {in} {out}")
slow+=(0)

# ===========================================================================
# Memory run
# ===========================================================================
if [ "$memory" = 1 ]; then
    echo "building the inputs in $work" >&2
    make_real_code "$size" "$work/real.cpp"
    make_real_code "$small_size" "$work/small.cpp"
    head -c "$nul_size" /dev/zero >"$work/nul.cpp"
    make_repeated "int a;" "$line_size" "$work/line.cpp"
    # The degenerate inputs of bench/lexer_bench.cpp.
    for i in comment identifiers openers questions; do
        make_input "$i" "$degenerate_size" "$work/$i.cpp"
    done

    cases=(
        "real.cpp|real code (the corpus)"
        "small.cpp|real code, small file"
        "nul.cpp|NUL bytes"
        "line.cpp|one line of \`int a;\`"
        "comment.cpp|one comment"
        "identifiers.cpp|one line of identifiers"
        "openers.cpp|\`/*\` repeated"
        "questions.cpp|\`?\` repeated"
    )
    tool_template="${templates[0]}"
    report="$work/memory.md"
    {
        echo "# Memory and time per input byte"
        echo
        echo "Measured on $today, $(machine), $(uname -sr), $(g++ --version | head -n 1)."
        echo "Command: \`$command_line\`. Input files under build-bench/compare/."
        echo
        echo "## Peak resident memory"
        echo
        echo "One run each of \`${names[0]}\` and of the floor escaper."
        echo
        echo "| input | size (bytes) | tool peak RSS | bytes per input byte | floor peak RSS | tool − floor | HTML bytes per input byte | tool wall (s) |"
        echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    } >"$report"
    for c in "${cases[@]}"; do
        file="${c%%|*}"
        label="${c#*|}"
        bytes=$(stat -c %s "$work/$file")
        echo "  $label" >&2
        # The output is kept for a moment to tell its size.
        cmd="${tool_template//\{in\}/$work/$file}"
        cmd="${cmd//\{out\}/$work/out.html}"
        read -r -a argv <<<"$cmd"
        sync
        tline=$("$run_stats" "${argv[@]}")
        [ "${tline##* }" = 0 ] || { echo "failed: $cmd" >&2; exit 1; }
        html=$(stat -c %s "$work/out.html")
        rm -f "$work/out.html"
        fline=$("$run_stats" "$floor" "$work/$file" "$work/out.html")
        rm -f "$work/out.html"
        read -r twall _ _ tkib _ <<<"$tline"
        read -r _ _ _ fkib _ <<<"$fline"
        printf '| %s | %s | %s MiB | %s | %s MiB | %s MiB | %s | %s |\n' "$label" "$bytes" \
            "$(calc %.1f "$tkib / 1024")" "$(calc %.1f "$tkib * 1024 / $bytes")" \
            "$(calc %.1f "$fkib / 1024")" "$(calc %.1f "($tkib - $fkib) / 1024")" \
            "$(calc %.1f "$html / $bytes")" "$(calc %.3f "$twall")" >>"$report"
    done
    {
        echo
        echo "## Time per input byte"
        echo
        echo "Median of $rounds interleaved rounds; real code is the corpus cut or repeated to each size,"
        echo "the degenerate inputs are those of the memory table above at each size. User and system are"
        echo "the process's CPU time in user space and in the kernel (page faults, reading and writing"
        echo "the files, the result file's sync)."
        echo
        echo "| input | size (bytes) | tool wall (s) | tool ns per byte | user ns per byte | system ns per byte | tool peak RSS per byte | floor wall (s) | floor ns per byte | tool ÷ floor |"
        echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    } >>"$report"
    for i in $scaling_inputs; do
        case "$i" in
        real | comment | identifiers | openers | questions) ;;
        *) echo "unknown --scaling-inputs name: $i" >&2; exit 2 ;;
        esac
        for s in $scaling_sizes; do
            make_input "$i" "$s" "$work/scale_${i}_$s.cpp"
        done
    done
    for ((r = 1; r <= rounds; r++)); do
        echo "  round $r of $rounds" >&2
        for i in $scaling_inputs; do
            for s in $scaling_sizes; do
                measure "tool_${i}_$s" "$work/scale_${i}_$s.cpp" "$tool_template"
                measure "floor_${i}_$s" "$work/scale_${i}_$s.cpp" "$floor {in} {out}"
            done
        done
    done
    for i in $scaling_inputs; do
        for s in $scaling_sizes; do
            t=$(median "tool_${i}_$s" 2)
            f=$(median "floor_${i}_$s" 2)
            k=$(median "tool_${i}_$s" 5)
            u=$(median "tool_${i}_$s" 3)
            y=$(median "tool_${i}_$s" 4)
            printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$(input_label "$i")" "$s" "$(calc %.3f "$t")" \
                "$(calc %.1f "$t * 1e9 / $s")" "$(calc %.1f "$u * 1e9 / $s")" "$(calc %.1f "$y * 1e9 / $s")" \
                "$(calc %.1f "$k * 1024 / $s")" "$(calc %.3f "$f")" \
                "$(calc %.1f "$f * 1e9 / $s")" "$(calc %.2f "$t / $f")" >>"$report"
            rm -f "$work/scale_${i}_$s.cpp"
        done
    done
    rm -f "$work"/{real,small,nul,line,comment,identifiers,openers,questions}.cpp
    cp "$report" "$out_dir/memory.md"
    cat "$report"
    echo >&2
    echo "written: $out_dir/memory.md" >&2
    exit 0
fi

# ===========================================================================
# Comparison run
# ===========================================================================
versions=()
for p in "${peers[@]}"; do
    name="${p%%|*}"
    rest="${p#*|}"
    speed="${rest%%|*}"
    template="${rest#*|}"
    exe="${template%% *}"
    if ! command -v "$exe" >/dev/null 2>&1; then
        notes+=("$name: skipped, \`$exe\` is not installed.")
        continue
    fi
    names+=("$name")
    templates+=("$template")
    slow+=("$([ "$speed" = slow ] && echo 1 || echo 0)")
done
version_of() {
    case "$1" in
    highlight) highlight --version 2>/dev/null | sed -n 's/.*highlight version \([0-9.]*\).*/\1/p' | head -n 1 ;;
    source-highlight) source-highlight --version 2>/dev/null | sed -n 's/.*Source-highlight \([0-9.]*\).*/\1/p' | head -n 1 ;;
    Pygments) /usr/bin/pygmentize -V 2>/dev/null | sed -n 's/.*Pygments version \([0-9.]*\).*/\1/p' ;;
    esac
}

echo "building the corpus in $work" >&2
make_real_code "$size" "$work/corpus.cpp"
head -c "$slow_size" "$work/corpus.cpp" >"$work/prefix.cpp"
head -c "$small_size" "$work/corpus.cpp" >"$work/small.cpp"
corpus_sum=$(sha256sum "$work/corpus.cpp" | cut -c 1-16)
scale=$(calc %.6g "$size / $slow_size")
mb() { calc %.3g "$1 / 1e6"; }

# One untimed pass on the small input brings every program and its libraries
# into the page cache.
for i in "${!names[@]}"; do measure "warmup" "$work/small.cpp" "${templates[$i]}"; done

# Each round runs the programs in an order of its own (the same from one
# measurement to the next): a run that comes right after a program that gave
# back much memory finds the machine's memory cold, on a virtual machine
# markedly so, and no program should always be the one to pay for it.
RANDOM=1
for ((r = 1; r <= rounds; r++)); do
    echo "round $r of $rounds" >&2
    order=("${!names[@]}")
    for ((k = ${#order[@]} - 1; k > 0; k--)); do
        j=$((RANDOM % (k + 1)))
        t=${order[$k]} order[$k]=${order[$j]} order[$j]=$t
    done
    for i in "${order[@]}"; do
        [ "${slow[$i]}" = 1 ] || measure "p${i}_big" "$work/corpus.cpp" "${templates[$i]}"
        measure "p${i}_prefix" "$work/prefix.cpp" "${templates[$i]}"
        measure "p${i}_small" "$work/small.cpp" "${templates[$i]}"
    done
done

# The figures on the corpus; a slow peer's are its prefix time scaled.
big_wall=()
big_rss=()
big_bytes=()
for i in "${!names[@]}"; do
    if [ "${slow[$i]}" = 1 ]; then
        big_wall+=("$(calc %.6f "$(median "p${i}_prefix" 2) * $scale")")
        big_rss+=("$(median "p${i}_prefix" 5)")
        big_bytes+=("$slow_size")
    else
        big_wall+=("$(median "p${i}_big" 2)")
        big_rss+=("$(median "p${i}_big" 5)")
        big_bytes+=("$size")
    fi
done

report="$work/compare.md"
{
    echo "# Whole-process comparison"
    echo
    echo "Measured on $today, $(machine), $(uname -sr), $(g++ --version | head -n 1)."
    echo "Command: \`$command_line\`."
    echo
    echo "Corpus: every file under \`$header_dir\` in sorted path order, concatenated and cut at"
    echo "$size bytes (sha256 $corpus_sum…). Each figure is the median of $rounds interleaved"
    echo "rounds; each round runs every program once, in an order of its own (shuffled with a"
    echo "fixed seed), and every run starts after a sync. Wall time and peak resident memory"
    echo "are of the whole process, start-up and writing the result file included."
    echo "MB is 10^6 bytes."
    echo
    echo "| program | ran on | wall, $(mb "$size") MB | min–max | MB/s | peak RSS | RSS bytes per input byte | wall ÷ tool |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|"
    for i in "${!names[@]}"; do
        name="${names[$i]}"
        v=$(version_of "$name")
        [ -z "$v" ] || name="$name $v"
        if [ "${slow[$i]}" = 1 ]; then
            ran="$(mb "$slow_size") MB prefix, time ×$scale"
            key="p${i}_prefix"
            lo=$(calc %.2f "$(minimum "$key" 2) * $scale")
            hi=$(calc %.2f "$(maximum "$key" 2) * $scale")
        else
            ran="$(mb "$size") MB"
            key="p${i}_big"
            lo=$(calc %.3f "$(minimum "$key" 2)")
            hi=$(calc %.3f "$(maximum "$key" 2)")
        fi
        printf '| %s | %s | %s s | %s–%s | %s | %s MiB | %s | %s |\n' "$name" "$ran" \
            "$(calc %.3f "${big_wall[$i]}")" "$lo" "$hi" \
            "$(calc %.1f "$size / ${big_wall[$i]} / 1e6")" \
            "$(calc %.1f "${big_rss[$i]} / 1024")" \
            "$(calc %.1f "${big_rss[$i]} * 1024 / ${big_bytes[$i]}")" \
            "$(calc %.2f "${big_wall[$i]} / ${big_wall[0]}")"
    done
    floor_i=0
    for i in "${!names[@]}"; do [ "${names[$i]}" = "floor escaper" ] && floor_i=$i; done
    echo
    for i in "${!names[@]}"; do
        [ "$i" -lt "$floor_i" ] || break
        echo "${names[$i]} ÷ floor escaper, wall time: $(calc %.2f "${big_wall[$i]} / ${big_wall[$floor_i]}");" \
            "peak RSS: $(calc %.1f "${big_rss[$i]} / ${big_rss[$floor_i]}")."
    done
    echo
    echo "The same inputs for every program: the $(mb "$slow_size") MB prefix and the first $small_size bytes of the corpus."
    echo
    echo "| program | wall, $(mb "$slow_size") MB | ÷ tool | wall, $small_size bytes | ÷ tool | peak RSS, $small_size bytes |"
    echo "|---|---:|---:|---:|---:|---:|"
    p0=$(median p0_prefix 2)
    s0=$(median p0_small 2)
    for i in "${!names[@]}"; do
        p=$(median "p${i}_prefix" 2)
        s=$(median "p${i}_small" 2)
        printf '| %s | %s ms | %s | %s ms | %s | %s MiB |\n' "${names[$i]}" \
            "$(calc %.1f "$p * 1000")" "$(calc %.2f "$p / $p0")" \
            "$(calc %.1f "$s * 1000")" "$(calc %.2f "$s / $s0")" \
            "$(calc %.1f "$(median "p${i}_small" 5) / 1024")"
    done
    echo
    echo "Commands ({in}, {out}: the input and output files):"
    echo
    for i in "${!names[@]}"; do
        t="${templates[$i]//$build\//build-bench/}"
        t="${t//$work\//build-bench/compare/}"
        echo "- ${names[$i]}: \`$t\`"
    done
    for n in "${notes[@]+"${notes[@]}"}"; do
        echo
        echo "$n"
    done
} >"$report"
cp "$report" "$out_dir/compare.md"
cat "$report"

if [ "$chart" = 1 ]; then
    if ! command -v gnuplot >/dev/null 2>&1; then
        echo "note: gnuplot is missing, no chart" >&2
    else
        data="$work/chart.tsv"
        : >"$data"
        for i in "${!names[@]}"; do
            label="${names[$i]}"
            case "$label" in
            TessorDavavaraz*) color=0x2166ac ;;
            "floor escaper") color=0x999999 ;;
            *) color=0xd6604d ;;
            esac
            [ "${slow[$i]}" = 1 ] && label="$label *"
            printf '"%s"\t%s\t%d\n' "$label" "$(calc %.1f "$size / ${big_wall[$i]} / 1e6")" "$color" >>"$data"
        done
        title="Throughput on $(mb "$size") MB of C++ (the g++ $(basename "$header_dir") headers), $today, $(machine)"
        gnuplot <<EOF
set terminal svg size 900,500 dynamic font "sans,13" background rgb "white"
set output "$out_dir/compare.svg"
set datafile separator "\t"
set title "$title" noenhanced font "sans,13"
set logscale y
set yrange [$(awk -F '\t' 'NR == 1 || $2 < m { m = $2 } END { print m / 3 }' "$data"):*]
set ylabel "MB/s of input, whole process (log scale)" noenhanced
set grid ytics
set style fill solid 0.85 border -1
set boxwidth 0.6
set xtics noenhanced nomirror scale 0
set xrange [-0.6:${#names[@]}-0.4]
unset key
set label 1 "* ran on the $(mb "$slow_size") MB prefix, time scaled x$scale; median of $rounds interleaved rounds" at graph 0.01, graph -0.12 font "sans,11" noenhanced
set bmargin 5
plot "$data" using 0:2:3:xtic(1) with boxes lc rgb variable, \
     "" using 0:(\$2*1.18):(sprintf("%.1f", \$2)) with labels font "sans,12"
EOF
        echo "written: $out_dir/compare.md, $out_dir/compare.svg" >&2
    fi
else
    echo "written: $out_dir/compare.md" >&2
fi
