#!/usr/bin/env bash
# A continued level looks as it was left: the first run's level goes over to
# the violet background (the second of the backgrounds' sequence, which a new
# run of the program would start again from green) and is closed with Yes,
# which saves it; the next run continues it on the violet background.
#
# Read on the screen: the sky above the board and the hills below the score
# show the background; the continued level's are those the level was left
# with, not the green ones.
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
# Points of the sky above the board and of the hills below the score.
points="300,20 500,10 60,480"
shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# Whether the colours #RRGGBB $1 and $2 are within 16 of each other in every channel.
near() {
  local i
  for i in 1 3 5; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (( a - b <= 16 && b - a <= 16 )) || return 1
  done
}
# How many of the points show the same colour in screenshots $1 and $2.
alike() {
  local point count=0
  for point in $points; do
    near "$(colour_in "$work/$1.png" "${point%,*}" "${point#*,}")" "$(colour_in "$work/$2.png" "${point%,*}" "${point#*,}")" &&
      count=$((count + 1))
  done
  echo "$count"
}

start_probe level_probe
wait_for 30 grep -q '^board ' "$work/events" || fail "the board did not fill: $(probe_events)"
xdotool windowfocus --sync "$window"
sleep 1
shot green
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
rm -rf "$XDG_DATA_HOME"

start_probe level_probe -back 3
wait_for 30 grep -q '^board ' "$work/events" || fail "the board did not fill: $(probe_events)"
grep -qx "back 3" "$work/events" || fail "the level did not go over to the violet background: $(probe_events)"
xdotool windowfocus --sync "$window"
left_drawn() { shot left && [ "$(alike green left)" -eq 0 ]; }
wait_for "$draw_limit" left_drawn || fail "the violet background does not differ from the green one"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
[ -n "$(find "$XDG_DATA_HOME" -name '*.save' | head -n1)" ] || fail "no save game was written"

: >"$work/events"
start_probe level_probe
wait_for 30 grep -q '^board ' "$work/events" || fail "the continued board did not fill: $(probe_events)"
grep -qx continued "$work/events" || fail "the second start did not continue the save: $(probe_events)"
xdotool windowfocus --sync "$window"
same_as_left() { shot continued && [ "$(alike left continued)" -eq 3 ]; }
if ! wait_for 20 same_as_left; then
  [ -z "${E2E_KEEP:-}" ] || cp "$work/continued.png" "$work/left.png" "$E2E_KEEP/" 2>/dev/null || true
  fail "the continued level's background differs from the one it was left on ($(alike left continued) of its 3 points alike)"
fi
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
echo "the level left on the violet background was continued on it"
