#!/usr/bin/env bash
# Makes the native packages of a build and checks them: the .deb and the
# .tar.gz hold exactly the expected files, the .deb's control data names the
# package and version, and its dependencies name the Debian package of every
# shared library that the programs load (zlib among them).
# Usage: native_packages_test.sh <build folder> <work folder> <version> <file>...
#   <file>: a path the packages must hold, relative to the prefix
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1 work=$2 version=$3
shift 3

fresh_dir "$work"
printf '%s\n' "$@" >"$work/expected.txt"
cpack -G "TGZ;DEB" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/*.deb)
tarballs=("$work"/*.tar.gz)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "not one .deb in $work"
[[ ${#tarballs[@]} -eq 1 && -f "${tarballs[0]}" ]] || fail "not one .tar.gz in $work"
deb=${debs[0]}

# Files (not folders) at their paths: the .deb under /usr, the .tar.gz under
# one folder named for the package.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' >"$work/deb-files.txt"
same_lines "the .deb's files" "$work/expected.txt" "$work/deb-files.txt"
tar -tzvf "${tarballs[0]}" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^[^/]*/||' >"$work/tgz-files.txt"
same_lines "the .tar.gz's files" "$work/expected.txt" "$work/tgz-files.txt"

[[ "$(dpkg-deb -f "$deb" Package)" == zav-signatures ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"

# The names in Depends, without versions; alternatives count alike.
depends=$(dpkg-deb -f "$deb" Depends)
dependencies=" $(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | tr '\n' ' ')"
names_dependency() { [[ "$dependencies" == *" $1 "* ]]; }
names_dependency zlib1g || fail "Depends does not name zlib1g: $depends"

# owner <library path>: the Debian package that holds the library (the path as
# the loader found it, or the same file on the other side of the /usr merge).
owner() {
  local path candidates found
  path=$(readlink -f "$1")
  candidates=("$1" "$path" "${path#/usr}" "/usr${path}")
  for candidate in "${candidates[@]}"; do
    found=$(dpkg-query -S "$candidate" 2>/dev/null | grep -v '^diversion' || true)
    if [[ -n "$found" ]]; then
      echo "${found%%[:,]*}"
      return 0
    fi
  done
  return 1
}

dpkg-deb -x "$deb" "$work/root"
# Only the libraries a program names itself: those they load in turn come with
# their own packages' dependencies (libLLVM brings libffi, for one).
for program in "$work"/root/usr/bin/*; do
  needed=" $(objdump -p "$program" | awk '$1 == "NEEDED" { printf "%s ", $2 }')"
  while read -r library path; do
    [[ "$needed" == *" $library "* ]] || continue
    package=$(owner "$path") && [[ -n "$package" ]] || fail "no Debian package holds $path, which $program loads"
    names_dependency "$package" || fail "$(basename "$program") loads $library of $package, which Depends does not name: $depends"
  done < <(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')
done
