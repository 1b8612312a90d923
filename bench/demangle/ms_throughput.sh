#!/usr/bin/env bash
# Throughput of the Microsoft scheme: the command-line demangler against
# llvm-undname-14, both decoding the same file of real names in this run.
# The names of ms-undname.tsv are repeated until the file holds at least
# 100,000 of them; each program runs several times, interleaved, and its best
# wall time counts. Prints names per second of both and their ratio.
# Usage: ms_throughput.sh <zav-cxxfilt> <corpora-dir> [runs]
set -euo pipefail

cxxfilt="$1"
corpus="$2/ms-undname.tsv"
runs="${3:-5}"
reference=llvm-undname-14
command -v "$reference" >/dev/null || { echo "$reference is not installed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names="$work/names.txt"
cut -f1 "$corpus" >"$work/once.txt"
while [[ ! -s "$names" || $(wc -l <"$names") -lt 100000 ]]; do cat "$work/once.txt" >>"$names"; done
count=$(wc -l <"$names")

# Best wall time in nanoseconds of `$@ < names`, output discarded.
best_ns() {
  local best="" start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" <"$names" >/dev/null 2>&1 || true  # undecodable names are no failure here
    end=$(date +%s%N)
    if [[ -z "$best" || $((end - start)) -lt $best ]]; then best=$((end - start)); fi
  done
  echo "$best"
}

ours=0
theirs=0
for ((round = 0; round < 2; round++)); do  # interleaved, so that both see the same machine load
  o=$(best_ns "$cxxfilt")
  t=$(best_ns "$reference")
  if [[ $ours -eq 0 || $o -lt $ours ]]; then ours=$o; fi
  if [[ $theirs -eq 0 || $t -lt $theirs ]]; then theirs=$t; fi
done

awk -v n="$count" -v ours="$ours" -v theirs="$theirs" 'BEGIN {
  printf "names: %d\n", n
  printf "zav-cxxfilt:     %10.0f names/s (%.3f s)\n", n / (ours / 1e9), ours / 1e9
  printf "llvm-undname-14: %10.0f names/s (%.3f s)\n", n / (theirs / 1e9), theirs / 1e9
  printf "ratio: %.2f (target at least 1.50)\n", theirs / ours
}'
