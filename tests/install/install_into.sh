#!/usr/bin/env bash
# Installs a build into an empty prefix, as a user would.
# Usage: install_into.sh <build folder> <prefix>
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 prefix=$2

fresh_dir "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install $build"
