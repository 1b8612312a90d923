#!/usr/bin/env bash
# Regenerates ../clang_names.txt: every Microsoft-mangled name ("?...") that
# clang produces for the 32-bit Windows target from the sources beside this
# script, sorted and without duplicates. The tests read only that list, so
# they do not need clang. Usage: make_corpus.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for src in "$here"/*.cpp; do
  obj="$work/$(basename "$src" .cpp).o"
  clang -target i686-pc-windows-msvc -std=c++17 -fexceptions -fcxx-exceptions \
        -Wno-everything -c "$src" -o "$obj"
  llvm-nm --just-symbol-name "$obj" >>"$work/names"
done
grep '^?' "$work/names" | LC_ALL=C sort -u >"$here/../clang_names.txt"
wc -l <"$here/../clang_names.txt"
