#!/usr/bin/env bash
# Runs a test program on an X display of its own where it has one to run on.
# Processes sharing a display take each other's pointer and focus whenever
# their windows show, and what the window system tells of it lands in
# whatever test runs next. Without a display, or without Xvfb, the program
# runs as it is (the tests that need a window skip themselves).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null; then
  exec "$@"
fi
dir=$(mktemp -d)
# -noreset: a program connecting while the server resets after its last
# client left would find no display. The server ends with this script even when
# the script is killed (ctest's timeout), which gives its trap no turn.
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
# Under load a server names its display before it takes connections.
answers() { [ -s "$dir/display" ] && DISPLAY=":$(head -n1 "$dir/display")" xdpyinfo >/dev/null 2>&1; }
deadline=$((SECONDS + 120))
until answers; do
  kill -0 "$server" 2>/dev/null || { echo "on-own-display: Xvfb ended before it answered" >&2; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { echo "on-own-display: Xvfb did not answer in 120 s" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(head -n1 "$dir/display")" "$@"
