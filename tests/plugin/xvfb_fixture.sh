#!/usr/bin/env bash
# Starts or stops the X server on which the plug-in's dialog tests draw.
# Usage: xvfb_fixture.sh start|stop STATE_DIR
# "start" leaves the display name (":N") in STATE_DIR/display and the server's
# process id in STATE_DIR/pid; "stop" ends that process.
set -euo pipefail
state=$2

stop() {
  if [[ -f "$state/pid" ]]; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid" "$state/display"
  fi
}

case $1 in
  start)
    mkdir -p "$state"
    stop
    # The server picks a free display itself and writes its number to fd 3.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
      3>"$state/display.number" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 200); do
      if [[ -s "$state/display.number" ]]; then
        echo ":$(head -n1 "$state/display.number")" >"$state/display"
        exit 0
      fi
      sleep 0.05
    done
    echo "Xvfb did not start; see $state/xvfb.log" >&2
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
