#!/usr/bin/env bash
# Starts or stops what every test of a Windows program shares: an X server of
# its own (for the plug-in's dialog), the wine prefix, and one persistent wine
# server, started with that display so that the windows of every later wine
# process can be drawn. Starting a server for every program would cost seconds
# each time.
# Usage: wine_fixture.sh start|stop STATE_DIR WINESERVER WINE64
# The environment holds WINEPREFIX and the other wine settings. "start" leaves
# the display name (":N") in STATE_DIR/display.
set -euo pipefail
action=$1 state=$2 wineserver=$3 wine64=$4

stop_display() {
  if [[ -f "$state/pid" ]]; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid" "$state/display" "$state/display.number"
  fi
}

start_display() {
  # The server picks a free display itself and writes its number to fd 3.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$state/display.number" </dev/null >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/pid"
  for _ in $(seq 200); do
    if [[ -s "$state/display.number" ]]; then
      echo ":$(head -n1 "$state/display.number")" >"$state/display"
      return 0
    fi
    sleep 0.05
  done
  echo "Xvfb did not start; see $state/xvfb.log" >&2
  stop_display
  return 1
}

case $action in
  start)
    mkdir -p "$state" "$WINEPREFIX"
    "$wineserver" --kill 2>/dev/null || true
    stop_display
    start_display
    export DISPLAY
    DISPLAY=$(cat "$state/display")
    # Neither the server nor what wineboot leaves running may hold on to the
    # test's output, or the test would wait for them.
    "$wineserver" --persistent </dev/null >/dev/null 2>&1
    "$wine64" wineboot --init </dev/null >"$state/wineboot.log" 2>&1
    ;;
  stop)
    "$wineserver" --kill 2>/dev/null || true
    stop_display
    ;;
  *) echo "usage: $0 start|stop STATE_DIR WINESERVER WINE64" >&2; exit 2 ;;
esac
