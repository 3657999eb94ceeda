#!/usr/bin/env bash
# Builds everything with the tests and runs every test; ctest's summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j2
