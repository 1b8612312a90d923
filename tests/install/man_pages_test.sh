#!/usr/bin/env bash
# Every installed program has an installed manual page that man renders
# without a warning, titled with the program's name.
# Usage: man_pages_test.sh <prefix> <program>...
set -euo pipefail
source "$(dirname "$0")/checks.sh"
prefix=$1
shift

for program in "$@"; do
  page="$prefix/share/man/man1/$program.1.gz"
  [[ -f "$page" ]] || fail "no manual page $page"
  # Every class of groff's warnings (w); man passes them on only when asked to
  # keep the formatter's standard error.
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 MAN_KEEP_STDERR=1 man --warnings=w -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man warns about $page: $warnings"
  first=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | head -n 1)
  upper=${program^^}
  [[ "$first" == "$upper(1)"*"$upper(1)" ]] || fail "$page is titled '$first'"
done
