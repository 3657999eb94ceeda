#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder above it. The
# folders, top to bottom: app, pipeline, html, scheme, lexer, parse, io,
# platform; a folder may include its own headers and those of any folder
# below it, which also rules out two folders including each other.
# Usage: layering.sh SOURCE_DIR
set -euo pipefail
cd "$1/src"
layers=(app pipeline html scheme lexer parse io platform)

rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

wrong=0 checked=0
for dir in "${layers[@]}"; do
    [ -d "$dir" ] || continue
    own=$(rank "$dir")
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -E 's/.*#include "([^"/]+)\/.*/\1/' <<<"$line")
        checked=$((checked + 1))
        other=$(rank "$target")
        if [ "$other" -ge 0 ] && [ "$other" -lt "$own" ]; then
            echo "$file includes $target/, a folder above $dir/: ${line#*:}"
            wrong=$((wrong + 1))
        fi
    done < <(grep -HE '^#include "[^"/]+/' "$dir"/*.h "$dir"/*.cpp 2>/dev/null || true)
done
[ "$wrong" -eq 0 ] || exit 1
echo "all $checked includes of headers in src/ folders point down or stay in their folder"
