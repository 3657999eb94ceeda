#!/usr/bin/env bash
# Builds the release executable into build/ (installing what the build needs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOR_BUILD_TESTS=OFF >/dev/null
cmake --build build --target TessorDavavaraz
