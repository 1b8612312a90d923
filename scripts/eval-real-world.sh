#!/usr/bin/env bash
# The real-world set: PE files nobody here wrote, scanned with the signature
# files of the toolchain's libraries and checked against the image's own
# symbols. wine's x86-64 DLLs and programs (built by mingw-w64, linked with
# wine's own C runtime, symbol tables kept) and mingw-w64's runtime DLLs
# (checked against their symbol and export tables). Every name sigscan gives
# is counted as agreeing (the image has that name at that address) or
# disagreeing, with a cause:
#   placeholder     the name is a linker placeholder (begins with a dot)
#   two-addresses   (runtime DLLs) the name is given at more than one address
#                   and does not agree at this one
#   other-name      the image has other names at the address, not this one
#   no-symbol       the image has no symbol at the address
# or, in an image without a symbol table (zlib1.dll), as unchecked when its
# export table says nothing of the address: those are left out of the share.
# Negative controls: each of our own C programs scanned with the C++ library's
# signature file, and each program with the files of libraries it does not
# link (libz for those without zlib): every name is wrong there.
#
# Usage: scripts/eval-real-world.sh [options]
#   --sigs DIR     the x86_64 signature files (default: made with sigbuild)
#   --tools DIR    folder holding sigbuild and sigscan (default build/release/bin)
#   --out DIR      where everything goes (default build/eval-real-world)
#   --sample N     only every N-th wine file (CI runs a small fixed part)
#   --check        exit 1 when fewer than 99% of the names agree, when a
#                  negative control gets a name or a runtime DLL a name at
#                  two addresses
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sigs="" tools="$root/build/release/bin" out="$root/build/eval-real-world" sample=1 check=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sigs) sigs="$2"; shift ;;
    --tools) tools="$2"; shift ;;
    --out) out="$2"; shift ;;
    --sample) sample="$2"; shift ;;
    --check) check=1 ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "eval-real-world.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

triple=x86_64-w64-mingw32
wine_dir=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
libraries=(libstdc++ libmingwex libgcc libgcc_eh libmingw32 libmsvcrt libz)
mkdir -p "$out/scans" "$out/truth"
started=$EPOCHREALTIME

if [[ -z "$sigs" ]]; then
  sigs="$out/sigs"
  mkdir -p "$sigs"
  for library in "${libraries[@]}"; do
    [[ -s "$sigs/$library.sig" ]] && continue
    "$tools/sigbuild" --name "$library (x86_64)" -o "$sigs/$library.sig" \
      "$($triple-gcc -print-file-name="$library.a")" 2>>"$out/sigbuild.log"
  done
fi
sig_files=()
for library in "${libraries[@]}"; do sig_files+=("$sigs/$library.sig"); done

# sign ARCHIVE...: the signature file of static archives (made once).
sign() {
  local name archive
  name=""
  for archive in "$@"; do name+="${name:++}$(basename "$archive" .a)"; done
  [[ -s "$sigs/$name.sig" ]] || "$tools/sigbuild" --name "$name (x86_64)" -o "$sigs/$name.sig" "$@" \
    2>>"$out/sigbuild.log"
  echo "$sigs/$name.sig"
}

# score KIND FILE SIG...: scans FILE, writes one line per name given:
# KIND FILE ADDRESS NAME VERDICT
score() {
  local kind="$1" file="$2" base
  shift 2
  base="$out/scans/$kind-$(basename "$file")"
  "$tools/sigscan" --csv "$file" "$@" >"$base.csv" 2>"$base.log" || return 0
  [[ $(wc -l <"$base.csv") -gt 1 ]] || return 0
  # An image without symbols or exports (a driver) has that part of the truth empty.
  { "$triple-nm" --defined-only "$file" 2>/dev/null | awk '{ print $1, $3 }' || true
    llvm-readobj --coff-exports "$file" 2>/dev/null | awk '/^ *Name: / { name = $2 } /^ *RVA: / { print "rva", $2, name }' ||
      true
    llvm-readobj --file-headers "$file" 2>/dev/null | awk '/ImageBase:/ { print "base", $2 }' || true
  } >"$base.truth"
  awk -v kind="$kind" -v file="$(basename "$file")" -F, '
    function hex(text,   k, value) {
      text = tolower(text); sub(/^0x/, "", text); value = 0
      for (k = 1; k <= length(text); k++) value = value * 16 + index("0123456789abcdef", substr(text, k, 1)) - 1
      return value
    }
    FNR == NR {
      split($0, f, " ")
      if (f[1] == "base") { base = hex(f[2]); next }
      if (f[1] == "rva") { rva = hex(f[2]); exports[rva] = exports[rva] " " f[3] " "; next }
      address = hex(f[1]); names[address] = names[address] " " f[2] " "; symbols = 1
      next
    }
    FNR == 1 { next }
    { address = hex($1); name = $2; gsub(/"/, "", name); count[name]++; given[FNR] = address; said[FNR] = name; shown[FNR] = $1 }
    END {
      for (k in given) {
        address = given[k]; name = said[k]
        have = names[address] exports[address - base]
        if (kind == "control") verdict = "control"
        else if (substr(name, 1, 1) == ".") verdict = "placeholder"
        else if (index(have, " " name " ")) verdict = "agrees"
        else if (count[name] > 1 && kind == "runtime") verdict = "two-addresses"
        else if (have == "" && !symbols) verdict = "unchecked"
        else if (have == "") verdict = "no-symbol"
        else verdict = "other-name"
        print kind, file, shown[k], name, verdict
      }
    }' "$base.truth" "$base.csv"
}

results="$out/names.txt"
: >"$results"
k=0
for file in "$wine_dir"/*; do
  k=$((k + 1))
  (( (k - 1) % sample == 0 )) || continue
  score wine "$file" "${sig_files[@]}" >>"$results"
done

# The runtime DLLs, each with the signature file of its own static archive.
runtime_dir=$(dirname "$($triple-gcc -print-libgcc-file-name)")
for file in "$runtime_dir"/*.dll /usr/$triple/lib/zlib1.dll; do
  [[ -f "$file" ]] || continue
  case "$(basename "$file")" in
    libgcc_s_*) archives=(libgcc.a libgcc_eh.a) ;;
    zlib1.dll) archives=(libz.a) ;;
    *) name=$(basename "$file" .dll); archives=("${name%-*}.a") ;;
  esac
  paths=()
  for archive in "${archives[@]}"; do
    path=$($triple-gcc -print-file-name="$archive")
    [[ -f "$path" ]] && paths+=("$path")
  done
  [[ ${#paths[@]} -gt 0 ]] || continue
  score runtime "$file" "$(sign "${paths[@]}")" >>"$results"
done

# Negative controls: our own programs against libraries they do not link.
mkdir -p "$out/controls"
for source in textstats.c numeric.c wordfreq.cpp inventory.cpp; do
  case "$source" in
    *.c) compiler="$triple-gcc"; foreign=("$sigs/libstdc++.sig" "$sigs/libz.sig") ;;
    *.cpp) compiler="$triple-g++"; foreign=("$sigs/libz.sig") ;;
  esac
  program="$out/controls/${source%.*}.exe"
  [[ -s "$program" ]] || "$compiler" -O2 -static -s -o "$program" "$root/eval/programs/$source"
  score control "$program" "${foreign[@]}" >>"$results"
done

awk -v seconds="$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')" '
  { kind = $1 " " ($2 ~ /\./ ? substr($2, match($2, /\.[^.]*$/)) : "") }
  $5 != "unchecked" { names[kind]++; if ($5 == "agrees") agree[kind]++ }
  { verdicts[$1 " " $5]++ }
  END {
    printf "%-16s %7s %7s %9s\n", "set, file kind", "names", "agree", "agreeing"
    for (kind in names)
      printf "%-16s %7d %7d %8.2f%%\n", kind, names[kind], agree[kind], 100 * agree[kind] / names[kind]
    printf "negative controls: %d names\n", ("control control" in verdicts) ? verdicts["control control"] : 0
    for (v in verdicts) if (v !~ / agrees$/) printf "  %s %d\n", v, verdicts[v]
    printf "time %s s\n", seconds
  }' "$results" | tee "$out/summary.txt"
sort -k5,5 -k4,4 "$results" | awk '$5 != "agrees"' >"$out/disagreements.txt"

[[ $check -eq 1 ]] || exit 0
awk '
  $1 == "control" || $5 == "two-addresses" || $5 == "placeholder" { bad++ }
  $1 != "control" && $5 != "unchecked" { names++; if ($5 == "agrees") agree++ }
  END { exit (bad > 0 || (names > 0 && agree < 0.99 * names)) ? 1 : 0 }' "$results"
