#!/usr/bin/env bash
# Whole-process throughput of the tool against the floor: a program that only
# reads a file, escapes it and writes it (no lexing, no styles, no tags).
#
# Usage: bench/peer_compare.sh [FLOOR_SOURCE.cpp] [INPUT]
#   FLOOR_SOURCE  the floor program's source (default: ../shared/bench/floor_escaper.cpp)
#   INPUT         a source file to colorize (default: every header under
#                 /usr/include/c++/*/bits joined into one file)
# Prints the best of several runs for each program, in MB/s of input.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
floor_src="${1:-$root/../shared/bench/floor_escaper.cpp}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/deps.sh" >/dev/null
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target TessorDavavaraz >/dev/null
tool="$root/build-bench/TessorDavavaraz"
g++ -O2 -o "$work/floor" "$floor_src"

if [ $# -ge 2 ]; then
    input="$2"
else
    input="$work/input.cpp"
    cat /usr/include/c++/*/bits/*.h > "$input"
fi
bytes=$(stat -c %s "$input")

# Best wall time of 7 runs, in seconds.
best_time() {
    local best="" t
    for _ in 1 2 3 4 5 6 7; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

t_tool=$(best_time "$tool" --no_logo "$input" "$work/out.html")
t_floor=$(best_time "$work/floor" "$input" "$work/floor.html")
awk -v b="$bytes" -v t="$t_tool" -v f="$t_floor" 'BEGIN {
    printf "input:           %.1f MB\n", b / 1e6
    printf "TessorDavavaraz: %8.1f ms  %7.1f MB/s\n", t / 1e6, b / (t / 1e9) / 1e6
    printf "floor_escaper:   %8.1f ms  %7.1f MB/s\n", f / 1e6, b / (f / 1e9) / 1e6
    printf "ratio (tool / floor time): %.2f\n", t / f
}'
