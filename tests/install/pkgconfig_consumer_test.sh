#!/usr/bin/env bash
# A project that uses pkg-config builds against an installed prefix, links
# and decodes a name of each scheme.
# Usage: pkgconfig_consumer_test.sh <prefix> <work folder> <C++ compiler> <version>
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
prefix=$1 work=$2 cxx=$3 version=$4

fresh_dir "$work"
# Only the prefix's modules, none of the system's.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
found=$(pkg-config --modversion zav-demangle) || fail "pkg-config does not find zav-demangle in $prefix"
[[ "$found" == "$version" ]] || fail "zav-demangle has version '$found', not $version"
make -s -C "$work" -f "$here/consumers/pkgconfig/Makefile" SOURCE_DIR="$here/consumers" CXX="$cxx" \
  || fail "the consumer does not build"
"$work/decode_names" || fail "the consumer decodes wrongly"
