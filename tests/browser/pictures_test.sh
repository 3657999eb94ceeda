#!/usr/bin/env bash
# The picture script, run into a temporary folder: it must make every picture
# the README shows and every one committed, each a PNG with something in it,
# and leave the committed ones as they are.
# Usage: tests/browser/pictures_test.sh PATH_TO_TessorDavavaraz
# Exits 77 (skipped) when chromium is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

if ! command -v chromium >/dev/null; then
    echo "SKIPPED: chromium is not installed, so the pictures were not made" \
        "(bash scripts/deps.sh chromium installs it; scripts/test.sh tries to)"
    exit 77
fi

out=$(mktemp -d "${TMPDIR:-/tmp}/tessor-pictures-test.XXXXXX")
trap 'rm -rf "$out"' EXIT
committed_before=$(cd "$root/doc/pictures" && sha256sum -- *.png)

TESSOR_EXE=$tool bash "$root/scripts/pictures.sh" "$out"

failed=0
wanted=$( (cd "$root/doc/pictures" && ls -- *.png
    grep -o 'doc/pictures/[A-Za-z0-9_.-]*\.png' "$root/README.md" | xargs -r -n1 basename || true) |
    sort -u)
for name in $wanted; do
    made=$out/$name
    if [ ! -s "$made" ]; then
        echo "FAILED: $name was not made, or is empty"
        failed=1
    elif [ "$(head -c 8 "$made" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "FAILED: $name is no PNG"
        failed=1
    fi
done
if [ "$(cd "$root/doc/pictures" && sha256sum -- *.png)" != "$committed_before" ]; then
    echo "FAILED: the committed pictures in doc/pictures were changed"
    failed=1
fi
echo "pictures: $(echo "$wanted" | wc -w) wanted, $(find "$out" -name '*.png' | wc -l) made, failed: $failed"
exit $failed
