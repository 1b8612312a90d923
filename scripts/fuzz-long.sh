#!/usr/bin/env bash
# Runs one fuzz target for a long time, keeping what it finds in
# build/fuzz/long/<target> (seeded from fuzz/corpus/<target>).
# Usage: scripts/fuzz-long.sh <target> [seconds=1800] [jobs=1]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 <target> [seconds] [jobs]}
seconds=${2:-1800}
jobs=${3:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"
work=build/fuzz/long/$target
mkdir -p "$work" build/fuzz/artifacts
exec "build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
     -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 "$work" "fuzz/corpus/$target"
