#!/usr/bin/env bash
# Fails when the engine library holds writable data of its own: a mutable
# global or static member, or a function-local static with a run-time
# initialiser (its value and its guard). Such state is shared by every caller
# and would make the engine unsafe to call from several threads at once.
#
# Writable means a symbol in .data, .bss or the thread-local sections. Const
# tables that hold addresses (word and name tables, vtables) are placed in
# .data.rel.ro, which the loader write-protects after relocating it; nm marks
# them d or V, and they are allowed. Ignored as not the project's own: what the
# standard library instantiates, and the compiler's DW.ref pointers for
# exception handling.
# Usage: no_mutable_globals.sh NM LIBRARY
set -euo pipefail
nm_tool=$1 library=$2

listing=$("$nm_tool" -C -f sysv --defined-only "$library" 2>/dev/null)
if ! grep -q '^colorize_text(' <<<"$listing"; then
    echo "no engine symbols read from $library"
    exit 1
fi

# sysv lines are name|value|class|type|size|line|section; a name may hold '|'
# itself (operator|), so the fields are counted from the end.
offenders=$(awk -F'|' '
    NF >= 7 {
        section = $NF; gsub(/ /, "", section)
        name = $1
        for (i = 2; i <= NF - 6; ++i) name = name "|" $i
        sub(/ +$/, "", name)
        if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || section ~ /^\.data\.rel\.ro(\.|$)/) next
        if (name ~ /^DW\.ref\./) next
        if (name ~ /^((guard variable|vtable|typeinfo|typeinfo name|VTT|construction vtable) for )?(std|__gnu_cxx|__cxxabiv1)::/) next
        print "  " name "  (" section ")"
    }' <<<"$listing")

if [ -n "$offenders" ]; then
    echo "writable data in $library:"
    echo "$offenders"
    exit 1
fi
echo "no writable data of the engine's own in $library"
