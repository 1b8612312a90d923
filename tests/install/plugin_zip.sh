#!/usr/bin/env bash
# Makes the ZIP package of a Windows build and unpacks it, for the checks that
# follow. Usage: plugin_zip.sh <Windows build folder> <work folder>
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 work=$2

fresh_dir "$work/unpacked"
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
zips=("$work"/*.zip)
[[ ${#zips[@]} -eq 1 && -f "${zips[0]}" ]] || fail "not one .zip in $work"
(cd "$work/unpacked" && cmake -E tar xf "${zips[0]}") || fail "cannot unpack ${zips[0]}"
