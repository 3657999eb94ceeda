#!/usr/bin/env bash
# Builds everything with the tests and runs every test: the Linux build under
# ctest, the Windows build under Wine (scripts/windows_test.sh), the whole
# suite again built with the address and undefined-behaviour sanitizers, and
# each fuzz target for a minute (TESSOR_FUZZ_SECONDS changes that). The
# output ends with one summary line per stage and the total.
set -euo pipefail
cd "$(dirname "$0")/.."
# xvfb and xclip: clipboard mode is tested on a private X display.
bash scripts/deps.sh python3 groff-base pkg-config xvfb xclip
# The browser checks need Debian's Chromium; where it cannot be installed
# they report themselves skipped.
bash scripts/deps.sh chromium || echo "test: chromium could not be installed, the browser checks will be skipped"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON >/dev/null
cmake --build build-test -j2

summary=$(mktemp)
ctest_log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$summary" "$ctest_log" "$work"' EXIT

# ctest_summary LABEL LOG: the summary line of one ctest run.
ctest_summary() {
    # "100% tests passed, 0 tests failed out of 96"
    local failed=0 total=0 skipped
    read -r failed total < <(sed -n 's/.*tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\).*/\1 \2/p' "$2") || true
    # ctest counts a skipped test among the passed ones; it lists them apart.
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$2" || true)
    echo "$1: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
}

ctest_status=0
ctest --test-dir build-test --output-on-failure -j2 2>&1 | tee "$ctest_log" || ctest_status=$?
ctest_summary "linux tests (ctest)" "$ctest_log" >"$summary"

windows_status=0
if [ "$ctest_status" -eq 0 ]; then
    TESSOR_SUMMARY=$summary bash scripts/windows_test.sh build-test/TessorDavavaraz || windows_status=$?
    grep -q '^windows' "$summary" || echo "windows: stopped before its summary, status $windows_status" >>"$summary"
else
    echo "windows: not run, the Linux tests failed" >>"$summary"
fi

# --- The whole suite again, built with the address and undefined-behaviour
# sanitizers, halting on the first report. The checks of the build itself
# (includes, nm, the installed package, the manual page) and the browser
# checks have nothing to add here and are left out.
sanitize_status=0
if [ "$ctest_status" -eq 0 ]; then
    sanitize_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON \
        -DCMAKE_CXX_FLAGS="$sanitize_flags" >/dev/null
    cmake --build build-sanitize -j2
    UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j2 \
        -E '^(layering|no_mutable_globals|embed_example|man_page|browser_rendering|browser_pictures)$' \
        2>&1 | tee "$ctest_log" || sanitize_status=$?
    ctest_summary "sanitizers, address and undefined behaviour (ctest)" "$ctest_log" >>"$summary"
else
    echo "sanitizers: not run, the Linux tests failed" >>"$summary"
fi

# --- Each fuzz target for a while, from its seeds in fuzz/corpus/NAME, in a
# throwaway corpus. An input that fails is kept in build-fuzz/findings/.
fuzz_status=0
fuzz_seconds=${TESSOR_FUZZ_SECONDS:-60}
if [ "$ctest_status" -eq 0 ]; then
    bash scripts/deps.sh clang libclang-rt-dev
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSOR_BUILD_TESTS=OFF -DTESSOR_BUILD_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j2
    mkdir -p build-fuzz/findings
    targets=0 clean=0 details=()
    for source in fuzz/*_fuzz.cpp; do
        name=$(basename "$source" .cpp)
        corpus=$work/corpus-$name
        mkdir -p "$corpus"
        cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
        echo "== fuzz: $name for $fuzz_seconds s"
        log=$work/$name.log
        status=0
        # -close_fd_mask=1: what the targets print (the scheme loader's
        # messages) would flood the log.
        build-fuzz/"$name" -max_total_time="$fuzz_seconds" -close_fd_mask=1 -print_final_stats=1 \
            -artifact_prefix=build-fuzz/findings/"$name"- "$corpus" >"$log" 2>&1 || status=$?
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
        targets=$((targets + 1))
        if [ "$status" -eq 0 ]; then
            clean=$((clean + 1))
            details+=("fuzz $name: ${runs:-?} runs, ${coverage:-no coverage line}, no finding")
        else
            tail -n 40 "$log"
            details+=("fuzz $name: FINDING (status $status), input in build-fuzz/findings/")
            fuzz_status=1
        fi
        echo "${details[-1]}"
    done
    printf '%s\n' "${details[@]}" >>"$summary"
    echo "fuzz ($targets targets, $fuzz_seconds s each): $clean passed, $((targets - clean)) failed" >>"$summary"
else
    echo "fuzz: not run, the Linux tests failed" >>"$summary"
fi

echo
echo "summary:"
cat "$summary"
awk -F'[:,] *' '/ passed, [0-9]+ failed/ {
    for (i = 1; i <= NF; i++) {
        if ($i ~ / passed$/) p += $i + 0
        if ($i ~ / failed$/) f += $i + 0
        if ($i ~ / skipped$/) k += $i + 0
    }
} END { printf "all: %d passed, %d failed, %d skipped\n", p, f, k }' "$summary"
[ "$ctest_status" -eq 0 ] && [ "$windows_status" -eq 0 ] && [ "$sanitize_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
