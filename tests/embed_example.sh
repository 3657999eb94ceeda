#!/usr/bin/env bash
# Installs a build into a temporary prefix, builds examples/embed against it
# with find_package, and checks that the example writes byte for byte what the
# installed tool's file mode writes: for every golden source and the sample,
# with the built-in scheme and with a scheme file. The example is also built
# by hand with what pkg-config says, which must run the same.
# Usage: embed_example.sh BUILD_DIR SOURCE_DIR CXX_COMPILER GENERATOR
set -euo pipefail
build=$1 source=$2 cxx=$3 generator=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/examples/embed" -B "$work/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }

export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046 # the flags are separate words
"$cxx" -std=c++17 $(pkg-config --cflags tessordavavaraz) "$source/examples/embed/embed.cpp" \
    $(pkg-config --libs tessordavavaraz) -o "$work/embed_pc"
"$work/embed_pc" "$source/examples/sample.cpp" "$work/embed_pc.html"
"$work/build/embed" "$source/examples/sample.cpp" "$work/embed.html"
cmp "$work/embed_pc.html" "$work/embed.html"

compared=0
check() {  # check SOURCE [SCHEME]
    local scheme_arg=()
    [ $# -eq 2 ] && scheme_arg=("--color_file:$2")
    "$work/build/embed" "$1" "$work/embed.html" ${2:+"$2"}
    "$work/prefix/bin/TessorDavavaraz" --no_logo "${scheme_arg[@]}" "$1" "$work/tool.html"
    if ! cmp "$work/embed.html" "$work/tool.html"; then
        echo "embed and the tool differ on $*"
        exit 1
    fi
    compared=$((compared + 1))
}
for f in "$source"/examples/sample.cpp "$source"/tests/e2e/*.c "$source"/tests/e2e/*.cpp; do
    check "$f"
done
check "$source/examples/sample.cpp" "$source/examples/dark.scheme"
check "$source/examples/sample.cpp" "$source/examples/light.scheme"
echo "examples/embed and the tool wrote the same bytes for $compared sources"
