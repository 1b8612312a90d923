#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
# native release, the sanitizer build, the x86_64 Windows programs under wine64
# (registered in the native release build), the static checks of the i686
# build and of its ZIP package, the i686 build run under 32-bit wine in an
# emulated guest (built by scripts/guest.sh on first use; docs/guest.md), an
# install with projects built against it, the .deb and .tar.gz, and short
# deterministic runs of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The Windows builds come first: the native tests run and inspect their programs.
for preset in win32 win64 release asan fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
# The guest that runs the i686 build (test guest_win32); built once, then reused.
scripts/guest.sh
ctest --preset release
ctest --preset asan
ctest --preset fuzz
