#!/bin/bash
# Runs in the guest (scripts/guest-run.sh): the command-line and plug-in tests
# listed in RUNS against the shipping i686 build, under 32-bit wine, with the
# X server, prefix and wine server that the wine64 runs share on the host
# (wine_fixture.sh). Each test prints only its failures; the summary names
# every test with its time. A program that crashes ends at once (no crash
# dialog on the X server), and a test program that hangs is stopped after 40 minutes.
# Usage: guest_tests.sh RUNS STATE_DIR
#   RUNS       lines "run_test NAME env VAR=value... PROGRAM" (made by CMake)
#   STATE_DIR  a folder of the guest for the X server's state
set -u
runs=$1 state=$2
fixture=$(dirname "$0")/../support/wine_fixture.sh
wine=/usr/lib/wine/wine wineserver=/usr/lib/wine/wineserver
export WINEPREFIX=/root/.wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ZAV_RUNNER=$wine
# The emulated machine runs wine several times slower than the host: KAP's
# waits for the dialog and the log get ten times the tests' times.
export ZAV_KAP_WAIT_SCALE=10

echo "guest: $(uname -sr), $($wine --version), $(nproc) processors"
"$fixture" start "$state" "$wineserver" "$wine" || exit 1
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
DISPLAY=$(cat "$state/display")
export DISPLAY

failed=0 summary=()
run_test() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "guest: $name"
  timeout 2400 "$@" --gtest_brief=1 || status=$?
  local line="$name ($((SECONDS - started)) s)"
  if [[ $status -eq 0 ]]; then summary+=("passed  $line"); else summary+=("FAILED  $line, exit code $status"); failed=$((failed + 1)); fi
}
source "$runs"

"$fixture" stop "$state" "$wineserver" "$wine"
printf '%s\n' "${summary[@]}"
echo "guest: ${#summary[@]} test programs, $failed failed"
[[ $failed -eq 0 ]]
