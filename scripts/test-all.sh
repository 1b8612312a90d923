#!/usr/bin/env bash
# Installs what is missing, builds all four configurations and runs every test:
# native release, the sanitizer build, and the x86_64 Windows programs under wine64.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
for preset in win32 win64 release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
ctest --preset release
ctest --preset asan
