#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the tool and its tests
# into build-win/, runs the unit tests under Wine, then runs the Linux and the
# Windows executables side by side (the golden cases of tests/e2e, the
# command line's messages, file names in Cyrillic, CJK and emoji) and compares
# result files, standard output and exit status byte for byte. Last, clipboard
# mode against Wine's clipboard, through a helper program of the tests that
# puts text on it and reads back what the tool left there.
#
# Usage: scripts/windows_test.sh [LINUX_EXE]   (default build-test/TessorDavavaraz,
# built when missing). Installs what it needs from Debian's packages. Wine runs
# headless in a throwaway prefix whose server is stopped on every way out.
# With TESSOR_SUMMARY set to a file, the summary lines are appended to it too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

stage() { echo "== windows: $1 ($((SECONDS - started)) s)"; }

# --- packages: the cross compiler and Wine, 64-bit only (no i386 multiarch).
wanted=(g++-mingw-w64-x86-64-posix wine64)
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# A program that hangs under Wine must not hang the test command.
run_wine() { timeout -k 10 "$1" "$wine" "${@:2}"; }
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

linux_exe=${1:-build-test/TessorDavavaraz}
if [ ! -x "$linux_exe" ]; then
    bash scripts/deps.sh
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOR_BUILD_TESTS=ON >/dev/null
    cmake --build build-test --target TessorDavavaraz
    linux_exe=build-test/TessorDavavaraz
fi
linux_exe=$(realpath "$linux_exe")

stage "cross build into build-win/"
toolchain=()  # given once: the build directory keeps it
[ -f build-win/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-win -G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSOR_BUILD_TESTS=ON >/dev/null
cmake --build build-win -j2
win_exe=$root/build-win/TessorDavavaraz.exe

# --- Wine: a prefix of its own, no display, no debug channels, no Mono or
# Gecko installers and no desktop menu entries.
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8  # the file names' encoding on the Linux side; ANSI code page 1252
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

stage "starting Wine in a fresh prefix"
mkdir -p "$WINEPREFIX"
"$wineserver" -p  # persistent until -k: no restart between the many short runs
run_wine 300 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }

stage "unit tests under Wine"
unit_log=$work/unit.log
unit_status=0
run_wine 600 build-win/tessor_tests.exe >"$unit_log" 2>&1 || unit_status=$?
unit_passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$unit_log")
unit_failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$unit_log")
unit_skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below.*/\1/p' "$unit_log")
unit_passed=${unit_passed:-0}
unit_skipped=${unit_skipped:-0}
unit_failed=${unit_failed:-0}
if [ "$unit_status" -ne 0 ] || [ "$unit_passed" -eq 0 ]; then
    cat "$unit_log"
    [ "$unit_failed" -gt 0 ] || unit_failed=1
else
    grep -E '^\[  (PASSED|SKIPPED)  \]|tests from .* ran' "$unit_log"
fi

# --- the two executables side by side. Each run gets a fresh directory
# holding the given files; both must leave the same files and print the same.
compared=0
differed=0

# compare NAME WANT FILES... -- ARGS...
# Runs both executables with ARGS, each in a fresh directory holding FILES
# (SOURCE or SOURCE=NAME to rename), and compares exit status, standard output
# and every file the runs leave. WANT: "-", or "ok" when the run must succeed,
# or the path of the result the Windows run's out.html must equal instead of
# the Linux run's.
compare() {
    local name=$1 want=$2
    shift 2
    local files=()
    while [ "$1" != "--" ]; do files+=("$1"); shift; done
    shift
    local side dir f
    for side in linux windows; do
        dir=$work/run-$side
        rm -rf "$dir" && mkdir -p "$dir"
        for f in "${files[@]}"; do cp "${f%%=*}" "$dir/$(basename "${f#*=}")"; done
        local status=0 exe=("$linux_exe")
        [ "$side" = linux ] || exe=(run_wine 60 "$win_exe")
        (cd "$dir" && "${exe[@]}" "$@" >"$work/$side.out" 2>"$work/$side.err") || status=$?
        echo "$status" >"$work/$side.status"
        (cd "$dir" && find . -type f | LC_ALL=C sort) >"$work/$side.files"
    done
    local problems=()
    cmp -s "$work/linux.status" "$work/windows.status" ||
        problems+=("exit status $(cat "$work/linux.status") and $(cat "$work/windows.status")")
    [ "$want" = - ] || [ "$(cat "$work/windows.status")" = 0 ] || problems+=("no success")
    cmp -s "$work/linux.out" "$work/windows.out" || problems+=("standard output")
    [ ! -s "$work/linux.err" ] || problems+=("the Linux run wrote to standard error")
    if cmp -s "$work/linux.files" "$work/windows.files"; then
        while read -r f; do
            if [ "$f" = ./out.html ] && [ -f "$want" ]; then
                cmp -s "$want" "$work/run-windows/$f" || problems+=("$f against $want")
            else
                cmp -s "$work/run-linux/$f" "$work/run-windows/$f" || problems+=("$f")
            fi
        done <"$work/linux.files"
    else
        problems+=("the files left behind")
    fi
    compared=$((compared + 1))
    if [ ${#problems[@]} -eq 0 ]; then
        echo "same: $name"
    else
        differed=$((differed + 1))
        echo "DIFFERENT: $name: $(IFS=,; echo "${problems[*]}")"
        diff <(od -c "$work/linux.out") <(od -c "$work/windows.out") | head -20 || true
    fi
}

stage "golden cases with both executables"
for source in tests/e2e/*.c tests/e2e/*.cpp; do
    [ -e "$source" ] || continue
    base=${source%.*}
    name=$(basename "$base")
    args=()
    [ -f "$base.args" ] && read -r -a args <<<"$(tr '\n' ' ' <"$base.args")"
    # Sources with bytes 80 to FF and no mark are read in the ANSI code page
    # on Windows (Windows-1252 under Wine), as UTF-8 where there is none when
    # valid: those have an expected Windows result of their own.
    want=ok
    [ -f "tests/e2e/windows-1252/$name.html" ] && want=tests/e2e/windows-1252/$name.html
    # A new golden source with such bytes and no such file shows up here as
    # a different out.html.
    # A scheme file the case names lies beside its source.
    files=("$source")
    for arg in "${args[@]}"; do
        case $arg in --color_file:*) files+=("tests/e2e/${arg#--color_file:}") ;; esac
    done
    compare "golden $name" "$want" "${files[@]}" -- "${args[@]}" "$(basename "$source")"
done

stage "messages and statuses with both executables"
src=tests/e2e/directives.cpp  # ASCII: read alike on both sides
bad_scheme=$work/bad.scheme twice_scheme=$work/twice.scheme
printf 'keyword = b\ncomment = 5\n' >"$bad_scheme"
printf 'keyword = b\nkeyword = i\n' >"$twice_scheme"
compare "no arguments" - --
compare "unknown option" - "$src=a.cpp" -- a.cpp -x
compare "three file names" - "$src=a.cpp" -- a.cpp b.html c.html
compare "missing input" - -- missing.cpp
compare "input is a directory" - -- .
compare "two file names" ok "$src=a.cpp" -- a.cpp b.html
compare "same file in and out" ok "$src=a.cpp" -- --no_logo a.cpp a.cpp
compare "output directory missing" - "$src=a.cpp" -- a.cpp nodir/out.html
compare "empty output path" - "$src=a.cpp" -- a.cpp ""
compare "missing input and empty output path" - -- missing.cpp ""
compare "scheme file that does not parse" - "$src=a.cpp" "$bad_scheme=bad.scheme" -- --color_file:bad.scheme a.cpp
compare "name defined twice" - "$src=a.cpp" "$twice_scheme=twice.scheme" -- --color_file:twice.scheme a.cpp
compare "scheme files" ok "$src=a.cpp" examples/dark.scheme examples/light.scheme -- \
    --color_file:dark.scheme --colors_file:light.scheme --no_site_link a.cpp
compare "--rich_clipboard without --use_clipboard" - "$src=a.cpp" -- --rich_clipboard a.cpp
compare "a file name with --use_clipboard" - "$src=a.cpp" -- --use_clipboard --rich_clipboard a.cpp

stage "file names in Cyrillic, CJK and emoji"
uni_src="пример-例子-🎨.cpp" uni_scheme="схема-方案-🎨.scheme" uni_out="результат-結果-🎨.html"
compare "unicode names" ok "$src=$uni_src" "examples/dark.scheme=$uni_scheme" -- \
    "--color_file:$uni_scheme" "$uni_src" "$uni_out"
compare "unicode name of a missing scheme file" - "$src=$uni_src" -- \
    "--color_file:нет-无-🚫.scheme" "$uni_src"
compare "unicode name of a missing input" - -- "нет-无-🚫.cpp"

stage "clipboard mode under Wine"
# Every file of these cases lies in one directory, named relative to it: the
# Windows programs run there. Each case puts text on the clipboard with the
# helper, runs the tool, and reads back what it left, comparing it with file
# mode's result for the same text saved as UTF-8 with a mark.
clip=$work/clipboard
mkdir -p "$clip"
helper_exe=$root/build-win/clipboard_helper.exe
clip_passed=0 clip_failed=0 clip_problems=()

clip_helper() { (cd "$clip" && run_wine 60 "$helper_exe" "$@") >>"$work/helper.log" 2>&1; }
# clip_tool OUT ARGS...: the tool's standard output into OUT, status into
# tool_status.
clip_tool() {
    tool_status=0
    (cd "$clip" && run_wine 60 "$win_exe" "${@:2}") >"$clip/$1" 2>&1 || tool_status=$?
}
# clip_reference TEXT ARGS...: file mode's result for TEXT saved as UTF-8 with
# a mark, in $clip/reference.html.
clip_reference() {
    { printf '\xEF\xBB\xBF'; cat "$clip/$1"; } >"$clip/reference.cpp"
    rm -f "$clip/reference.html"
    (cd "$clip" && run_wine 60 "$win_exe" --no_logo "${@:2}" reference.cpp reference.html) >/dev/null 2>&1 ||
        clip_problems+=("file mode failed on the text")
}
clip_case() {
    if [ ${#clip_problems[@]} -eq 0 ]; then
        clip_passed=$((clip_passed + 1))
        echo "ok: $1"
    else
        clip_failed=$((clip_failed + 1))
        echo "FAILED: $1: $(IFS=,; echo "${clip_problems[*]}")"
        tail -5 "$work/helper.log" 2>/dev/null || true
    fi
    clip_problems=()
    : >"$work/helper.log"
}
# The holder (hold READY STOP [open]) in the background; returns once it
# holds, which it shows by creating READY.
holder_pids=()
start_holder() {
    local name=$1
    shift
    (cd "$clip" && exec timeout -k 10 700 "$wine" "$helper_exe" hold "$name.ready" "$name.stop" "$@") \
        >"$work/$name.log" 2>&1 &
    holder_pids+=($!)
    local tries
    for ((tries = 0; tries < 600; tries++)); do
        [ -f "$clip/$name.ready" ] && return 0
        kill -0 "$!" 2>/dev/null || break
        sleep 0.1
    done
    echo "the clipboard holder $name did not start:"
    cat "$work/$name.log"
    return 1
}
stop_holder() {
    touch "$clip/$1.stop"
    wait "$2" || clip_problems+=("the holder $1 ended with status $?")
}

# Wine may drop the clipboard's content a moment after the last process of
# its desktop has ended. A holder that keeps the desktop in use for the whole
# stage makes every case independent of how fast the next process starts.
desktop_pid=""
if start_holder desktop; then
    desktop_pid=${holder_pids[-1]}
else
    clip_problems+=("did not start")
    clip_case "the desktop holder"
fi

# The round trip: TEXT on the clipboard, the tool run with ARGS, and CF_TEXT
# (its bytes before the 0 byte) must be file mode's result for REFERENCE.
# round_trip NAME TEXT REFERENCE ARGS...
round_trip() {
    local name=$1 text=$2 reference=$3
    shift 3
    clip_reference "$reference" "$@"
    clip_helper put-unicode "$text" || clip_problems+=("the text was not put")
    clip_tool out.txt --no_logo --use_clipboard "$@"
    [ "$tool_status" -eq 0 ] || clip_problems+=("status $tool_status: $(head -c 200 "$clip/out.txt")")
    [ "$tool_status" -ne 0 ] || [ ! -s "$clip/out.txt" ] || clip_problems+=("printed something")
    rm -f "$clip/got.html"
    if clip_helper get-text got.html; then
        cmp -s "$clip/got.html" "$clip/reference.html" || clip_problems+=("CF_TEXT is not file mode's result")
    else
        clip_problems+=("no terminated CF_TEXT")
    fi
    clip_case "round trip: $name"
}

for source in tests/e2e/*.c tests/e2e/*.cpp; do
    [ -e "$source" ] || continue
    # The clipboard holds Unicode text: a source that is no UTF-8 has no
    # such text to stand for.
    iconv -f UTF-8 -t UTF-8 "$source" >/dev/null 2>&1 || continue
    base=${source%.*}
    args=()
    [ -f "$base.args" ] && read -r -a args <<<"$(tr '\n' ' ' <"$base.args")"
    for arg in "${args[@]}"; do
        case $arg in --color_file:*) cp "tests/e2e/${arg#--color_file:}" "$clip/" ;; esac
    done
    cp "$source" "$clip/text.txt"
    round_trip "golden $(basename "$base")" text.txt text.txt "${args[@]}"
done
printf '// Пример, 例子\r\nauto s = u8"🎨";\r\n' >"$clip/unicode.txt"
round_trip "Cyrillic, CJK and emoji, CR LF line ends" unicode.txt unicode.txt
: >"$clip/empty.txt"
round_trip "empty text" empty.txt empty.txt
printf 'int a;\0int b;\n' >"$clip/zero.txt"
printf 'int a;' >"$clip/before-zero.txt"
round_trip "a 0 inside the text cuts it there" zero.txt before-zero.txt

# Rich output: the HTML block with its offsets read as a word processor reads
# them, the fragment between them file mode's result, and the source as
# Unicode text for a plain editor.
# check_html_block BLOCK FRAGMENT
check_html_block() {
    local block=$clip/$1 fragment=$clip/$2 header keys=(StartHTML EndHTML StartFragment EndFragment)
    local -A at
    mapfile -t header < <(head -n 5 "$block")
    [ "${header[0]:-}" = $'Version:0.9\r' ] || clip_problems+=("no Version:0.9 line first")
    local i
    for i in 0 1 2 3; do
        if [[ ${header[$((i + 1))]:-} =~ ^${keys[$i]}:([0-9]{10})$'\r'$ ]]; then
            at[${keys[$i]}]=$((10#${BASH_REMATCH[1]}))
        else
            clip_problems+=("no ${keys[$i]} line of ten digits")
            return
        fi
    done
    local size
    size=$(stat -c %s "$block")
    # bytes OFFSET COUNT: the block's bytes from OFFSET on.
    bytes() { tail -c +$(($1 + 1)) "$block" | head -c "$2"; }
    [ "${at[EndHTML]}" -eq "$size" ] || clip_problems+=("EndHTML ${at[EndHTML]} is not the length $size")
    if [ "${at[StartHTML]}" -lt "${at[StartFragment]}" ] && [ "${at[StartFragment]}" -le "${at[EndFragment]}" ] &&
        [ "${at[EndFragment]}" -le "$size" ] && [ "${at[StartFragment]}" -ge 20 ]; then
        [ "$(bytes "${at[StartHTML]}" 6)" = "<html>" ] || clip_problems+=("StartHTML is not at <html>")
        [ "$(bytes $((size - 7)) 7)" = "</html>" ] || clip_problems+=("the block does not end with </html>")
        [ "$(bytes $((at[StartFragment] - 20)) 20)" = "<!--StartFragment-->" ] ||
            clip_problems+=("StartFragment is not right after <!--StartFragment-->")
        [ "$(bytes "${at[EndFragment]}" 18)" = "<!--EndFragment-->" ] ||
            clip_problems+=("EndFragment is not at <!--EndFragment-->")
        cmp -s <(bytes "${at[StartFragment]}" $((at[EndFragment] - at[StartFragment]))) "$fragment" ||
            clip_problems+=("the fragment is not file mode's result")
    else
        clip_problems+=("offsets out of order: ${at[*]}")
    fi
}

# rich_case NAME TEXT ARGS...
rich_case() {
    local name=$1 text=$2
    shift 2
    clip_reference "$text" "$@"
    clip_helper put-unicode "$text" || clip_problems+=("the text was not put")
    clip_tool out.txt --no_logo --use_clipboard --rich_clipboard "$@"
    [ "$tool_status" -eq 0 ] || clip_problems+=("status $tool_status: $(head -c 200 "$clip/out.txt")")
    rm -f "$clip/block.html" "$clip/source.txt"
    if clip_helper get-html block.html; then
        check_html_block block.html reference.html
    else
        clip_problems+=("no terminated HTML Format block")
    fi
    if clip_helper get-unicode source.txt; then
        cmp -s "$clip/source.txt" "$clip/$text" || clip_problems+=("CF_UNICODETEXT is not the source")
    else
        clip_problems+=("no terminated CF_UNICODETEXT")
    fi
    clip_case "rich: $name"
}
rich_case "Cyrillic, CJK and emoji" unicode.txt
cp tests/e2e/tinted.cpp tests/e2e/tinted.scheme "$clip/"
rich_case "a scheme file and every switch" tinted.cpp --color_file:tinted.scheme --html_quote_attribute \
    --html_no_spans_eol --no_site_link

# No Unicode text: the message, status -1, and the clipboard as it was.
for setup in clear put-other; do
    clip_helper "$setup" || clip_problems+=("$setup failed")
    clip_helper formats before.txt || clip_problems+=("no formats listed")
    clip_tool out.txt --no_logo --use_clipboard
    [ "$tool_status" -eq 255 ] || clip_problems+=("status $tool_status")
    [ "$(cat "$clip/out.txt")" = "error: clipboard does not contain unicode text" ] ||
        clip_problems+=("printed: $(head -c 200 "$clip/out.txt")")
    clip_helper formats after.txt || clip_problems+=("no formats listed")
    cmp -s "$clip/before.txt" "$clip/after.txt" || clip_problems+=("the clipboard changed")
    [ "$setup" = clear ] || grep -qx "TessorDavavaraz test data" "$clip/after.txt" ||
        clip_problems+=("the private format is gone")
    clip_case "no unicode text: $setup"
done

# Another program holds the clipboard open: the message, status -1, and the
# text it held still there once that program lets go.
clip_helper put-unicode unicode.txt || clip_problems+=("the text was not put")
if start_holder locker open; then
    clip_tool out.txt --no_logo --use_clipboard
    stop_holder locker "${holder_pids[-1]}"
    [ "$tool_status" -eq 255 ] || clip_problems+=("status $tool_status")
    [ "$(cat "$clip/out.txt")" = "error: clippboard locked" ] ||
        clip_problems+=("printed: $(head -c 200 "$clip/out.txt")")
    rm -f "$clip/source.txt"
    clip_helper get-unicode source.txt && cmp -s "$clip/source.txt" "$clip/unicode.txt" ||
        clip_problems+=("the clipboard changed")
else
    clip_problems+=("no holder")
fi
clip_case "held by another program"

# A holder that ended before it was told to shows as a failed case.
if [ -n "$desktop_pid" ]; then
    stop_holder desktop "$desktop_pid"
    [ ${#clip_problems[@]} -eq 0 ] || clip_case "the desktop holder"
fi

stage "done"
same=$((compared - differed))
unit_line="windows unit tests under Wine: $unit_passed passed, $unit_failed failed, $unit_skipped skipped"
compare_line="windows and linux executables compared: $same passed, $differed failed"
clip_line="windows clipboard mode under Wine: $clip_passed passed, $clip_failed failed"
echo "$unit_line"
echo "$compare_line"
echo "$clip_line"
if [ -n "${TESSOR_SUMMARY:-}" ]; then
    echo "$unit_line" >>"$TESSOR_SUMMARY"
    echo "$compare_line" >>"$TESSOR_SUMMARY"
    echo "$clip_line" >>"$TESSOR_SUMMARY"
fi
[ "$unit_failed" -eq 0 ] && [ "$differed" -eq 0 ] && [ "$clip_failed" -eq 0 ]
