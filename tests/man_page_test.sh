#!/usr/bin/env bash
# The manual page formats without a single warning, for print and for the
# terminal, and names every option and every message of the README's tables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$root/doc/TessorDavavaraz.1

warnings=$({ groff -ww -z -man "$page"; groff -ww -z -man -Tutf8 "$page"; } 2>&1 || true)
if [ -n "$warnings" ]; then
    echo "FAILED: groff warns about $page:"
    echo "$warnings"
    exit 1
fi

# The page as plain text on long lines, blanks squeezed, so that a phrase is
# found wherever the formatter broke or stretched a line.
text=$(groff -man -Tascii -P-cbou -rLL=1000n -rHY=0 "$page" | tr -s ' \n' '  ')

# Every `...` in the rows of the README's option and message tables.
# shellcheck disable=SC2016  # the backquotes are the README's, not the shell's
phrases=$(awk '/^\| (option|situation) \|/ { on = 1 } !/^\|/ { on = 0 } on' "$root/README.md" |
    grep -o '`[^`]*`' | tr -d '`' | sed 's/FILE$//' | sort -u)
missing=0
wanted=0
while IFS= read -r phrase; do
    wanted=$((wanted + 1))
    case "$text" in
    *"$phrase"*) ;;
    *)
        echo "FAILED: the manual page does not mention: $phrase"
        missing=1
        ;;
    esac
done <<<"$phrases"
echo "man page: no warnings, $wanted phrases of the README's tables checked, missing: $missing"
exit $missing
