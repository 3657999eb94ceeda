#!/usr/bin/env bash
# Builds everything with the tests and runs every test: the Linux build under
# ctest, then the Windows build under Wine (scripts/windows_test.sh). The
# output ends with one summary line per stage and the total.
set -euo pipefail
cd "$(dirname "$0")/.."
# xvfb and xclip: clipboard mode is tested on a private X display.
bash scripts/deps.sh python3 groff-base pkg-config xvfb xclip
# The browser checks need Debian's Chromium; where it cannot be installed
# they report themselves skipped.
bash scripts/deps.sh chromium || echo "test: chromium could not be installed, the browser checks will be skipped"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON >/dev/null
cmake --build build-test

summary=$(mktemp)
ctest_log=$(mktemp)
trap 'rm -f "$summary" "$ctest_log"' EXIT

ctest_status=0
ctest --test-dir build-test --output-on-failure -j2 2>&1 | tee "$ctest_log" || ctest_status=$?
# "100% tests passed, 0 tests failed out of 96"
failed=0 total=0
read -r failed total < <(sed -n 's/.*tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\).*/\1 \2/p' "$ctest_log") || true
# ctest counts a skipped test among the passed ones; it lists them apart.
skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$ctest_log" || true)
echo "linux tests (ctest): $((total - failed - skipped)) passed, $failed failed, $skipped skipped" >"$summary"

windows_status=0
if [ "$ctest_status" -eq 0 ]; then
    TESSOR_SUMMARY=$summary bash scripts/windows_test.sh build-test/TessorDavavaraz || windows_status=$?
    grep -q '^windows' "$summary" || echo "windows: stopped before its summary, status $windows_status" >>"$summary"
else
    echo "windows: not run, the Linux tests failed" >>"$summary"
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
[ "$ctest_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
