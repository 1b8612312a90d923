#!/usr/bin/env bash
# Runs one fuzz target for a long time, keeping what it finds in
# build/fuzz/long/<target> (seeded from fuzz/corpus/<target>); crashing inputs
# land in build/fuzz/artifacts/.
# Usage: scripts/fuzz-long.sh <target> [seconds=1800] [jobs=1]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 <target> [seconds] [jobs]}
seconds=${2:-1800}
jobs=${3:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"
root=$PWD
work=build/fuzz/long/$target
mkdir -p "$work" build/fuzz/artifacts
parallel=()
# Several jobs write their logs (fuzz-N.log) into the current folder.
[[ $jobs -gt 1 ]] && parallel=(-jobs="$jobs" -workers="$jobs") && cd "$work"
exec "$root/build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" "${parallel[@]}" \
     -artifact_prefix="$root/build/fuzz/artifacts/" -print_final_stats=1 "$root/$work" "$root/fuzz/corpus/$target"
