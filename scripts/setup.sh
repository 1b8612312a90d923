#!/usr/bin/env bash
# Installs every Debian package that the builds and tests need, and only those
# that are missing. Safe to run again. Usage: scripts/setup.sh [native|eval]
#   native: only what the native build needs (compiler, cmake, zlib, LLVM, Zydis,
#           lowdown for the manual pages)
#   (none): everything, for all four configurations and every test (with the
#           emulator and debootstrap that make the guest for the i686 build)
#   eval:   everything, and the plotter of the full recognition evaluation
set -euo pipefail

native=(g++ cmake make zlib1g-dev llvm-14-dev libzydis-dev lowdown)
all=("${native[@]}" libgtest-dev libgmock-dev libbenchmark-dev
     g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 libz-mingw-w64-dev
     wine64 xvfb xauth fonts-wine clang llvm libclang-rt-14-dev
     dpkg-dev pkg-config man-db groff-base
     gcc-multilib g++-multilib lib32z1-dev musl-tools
     qemu-system-x86 debootstrap cpio)
eval=("${all[@]}" gnuplot-nox)

case "${1:-all}" in
  native) wanted=("${native[@]}") ;;
  all) wanted=("${all[@]}") ;;
  eval) wanted=("${eval[@]}") ;;
  *) echo "usage: $0 [native|eval]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "setup: installing ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
