#!/usr/bin/env bash
# Builds everything with the tests and runs every test; ctest's summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh python3 groff-base pkg-config
# The browser checks need Debian's Chromium; where it cannot be installed
# they report themselves skipped.
bash scripts/deps.sh chromium || echo "test: chromium could not be installed, the browser checks will be skipped"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2
