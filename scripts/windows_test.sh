#!/usr/bin/env bash
# The Windows build, tested under Wine: cross-builds the tool and its tests
# into build-win/, runs the unit tests under Wine, then runs the Linux and the
# Windows executables side by side (the golden cases of tests/e2e, the
# command line's messages, file names in Cyrillic, CJK and emoji) and compares
# result files, standard output and exit status byte for byte.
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

stage "file names in Cyrillic, CJK and emoji"
uni_src="пример-例子-🎨.cpp" uni_scheme="схема-方案-🎨.scheme" uni_out="результат-結果-🎨.html"
compare "unicode names" ok "$src=$uni_src" "examples/dark.scheme=$uni_scheme" -- \
    "--color_file:$uni_scheme" "$uni_src" "$uni_out"
compare "unicode name of a missing scheme file" - "$src=$uni_src" -- \
    "--color_file:нет-无-🚫.scheme" "$uni_src"
compare "unicode name of a missing input" - -- "нет-无-🚫.cpp"

stage "done"
same=$((compared - differed))
unit_line="windows unit tests under Wine: $unit_passed passed, $unit_failed failed, $unit_skipped skipped"
compare_line="windows and linux executables compared: $same passed, $differed failed"
echo "$unit_line"
echo "$compare_line"
if [ -n "${TESSOR_SUMMARY:-}" ]; then
    echo "$unit_line" >>"$TESSOR_SUMMARY"
    echo "$compare_line" >>"$TESSOR_SUMMARY"
fi
[ "$unit_failed" -eq 0 ] && [ "$differed" -eq 0 ]
