#!/usr/bin/env bash
# A project that uses find_package(ZavDemangle CONFIG) configures against an
# installed prefix, builds, links and decodes a name of each scheme.
# Usage: cmake_consumer_test.sh <prefix> <work folder> <C++ compiler>
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
prefix=$1 work=$2 cxx=$3

fresh_dir "$work"
cmake -S "$here/consumers/cmake" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "the consumer does not configure"; }
found=$(sed -n 's/^ZavDemangle_DIR:PATH=//p' "$work/CMakeCache.txt")
[[ "$found" == "$prefix/lib/cmake/ZavDemangle" ]] || fail "found the package in '$found', not in $prefix"
cmake --build "$work" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "the consumer does not build"; }
"$work/decode_names" || fail "the consumer decodes wrongly"
