#!/usr/bin/env bash
# Runs Debian's Chromium headless and offline, with a fresh profile that is
# removed afterwards. The arguments follow the fixed switches, for example
#   scripts/headless_chromium.sh --dump-dom file:///tmp/page.html
# Exits with 77 when chromium is not installed, so that a test can say it
# was skipped rather than pass.
set -euo pipefail

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed (Debian package chromium: bash scripts/deps.sh chromium)" >&2
    exit 77
fi

profile=$(mktemp -d "${TMPDIR:-/tmp}/tessor-chromium.XXXXXX")
trap 'rm -rf "$profile"' EXIT

# Without the background-networking switches the browser keeps trying hosts
# that a closed network refuses. A browser that hangs is stopped rather than
# left to hold up a test run.
timeout --kill-after=10 300 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-quic \
    --user-data-dir="$profile" "$@"
