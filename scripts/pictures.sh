#!/usr/bin/env bash
# Regenerates every picture of the README: the tool's result for a source,
# under different switches, side by side in one page, photographed by headless
# Chromium. Usage: scripts/pictures.sh [OUTPUT_FOLDER]   (default doc/pictures)
# The tool is built into build/ unless TESSOR_EXE names one already built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/doc/pictures}" && cd "${1:-$root/doc/pictures}" && pwd)

# One row per panel; the panels of one picture stand side by side, left to
# right in the order of their rows.
#   picture | source | caption | switches
panels=(
    "schemes|examples/sample.cpp|built-in scheme|"
    "schemes|examples/sample.cpp|--color_file:examples/dark.scheme|--color_file:examples/dark.scheme"
    "modern|examples/modern.cpp|by default|"
    "modern|examples/modern.cpp|--modern_syntax|--modern_syntax"
)

# Pixels per CSS pixel: sharp on high-density screens, scaled down elsewhere.
scale=2

if [ -z "${TESSOR_EXE:-}" ]; then
    bash "$root/scripts/build.sh" >/dev/null
    TESSOR_EXE=$root/build/TessorDavavaraz
fi
command -v chromium >/dev/null || bash "$root/scripts/deps.sh" chromium

work=$(mktemp -d "${TMPDIR:-/tmp}/tessor-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT

html_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

# Runs the browser, keeping its chatter for when it fails.
browser() {
    if ! bash "$root/scripts/headless_chromium.sh" "$@" 2>"$work/browser.log"; then
        tail -20 "$work/browser.log" >&2
        echo "pictures: chromium failed" >&2
        exit 1
    fi
}

pictures=$(printf '%s\n' "${panels[@]}" | cut -d'|' -f1 | awk '!seen[$0]++')
for picture in $pictures; do
    page=$work/$picture.html
    {
        cat <<'EOF'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; background: #ffffff; }
#shot { display: inline-flex; gap: 20px; padding: 16px; align-items: flex-start; }
figure { margin: 0; width: max-content; }
figcaption { font: 13px sans-serif; color: #555555; margin: 0 0 6px 2px; }
</style></head><body><div id="shot">
EOF
        n=0
        for row in "${panels[@]}"; do
            IFS='|' read -r name source caption switches <<<"$row"
            [ "$name" = "$picture" ] || continue
            n=$((n + 1))
            # shellcheck disable=SC2086  # the switches are words of their own
            (cd "$root" && "$TESSOR_EXE" --no_logo $switches "$source" "$work/$picture-$n.html")
            echo "<figure><figcaption>$(printf '%s' "$caption" | html_escape)</figcaption>"
            cat "$work/$picture-$n.html"
            echo "</figure>"
        done
        # The size of what is shown, for the window of the screenshot.
        cat <<'EOF'
</div><script>
var box = document.getElementById('shot').getBoundingClientRect();
var size = document.createElement('script');
size.type = 'text/plain';
size.id = 'shot-size';
size.textContent = Math.ceil(box.right) + ',' + Math.ceil(box.bottom);
document.body.appendChild(size);
</script></body></html>
EOF
    } >"$page"

    # A window wider than any panel row, so that nothing wraps while measuring.
    browser --window-size=4000,3000 --dump-dom "file://$page" >"$work/$picture.dom"
    size=$(sed -n 's/.*<script type="text\/plain" id="shot-size">\([0-9]*,[0-9]*\)<\/script>.*/\1/p' "$work/$picture.dom")
    if [ -z "$size" ]; then
        echo "pictures: could not measure $picture" >&2
        exit 1
    fi
    browser --window-size="$size" --force-device-scale-factor=$scale --hide-scrollbars \
        --screenshot="$out/$picture.png" "file://$page"
    if [ ! -s "$out/$picture.png" ]; then
        echo "pictures: chromium wrote no $out/$picture.png" >&2
        exit 1
    fi
    echo "pictures: $out/$picture.png (${size/,/x} CSS pixels at scale $scale)"
done
