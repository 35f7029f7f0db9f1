#!/usr/bin/env bash
# The level's progress bar from the shipped layout, read back from the screen:
# half full of 900 with sockets at 300 and 600 and the first crystal opened.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

# True when the pixel's blue channel stands clearly above its red one (the fill).
is_fill() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$b" -gt 150 ] && [ "$b" -gt $((r + 60)) ]
}
is_dark() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$r" -lt 70 ] && [ "$g" -lt 70 ] && [ "$b" -lt 90 ]
}

start_probe hud_probe -panel progress
# The progress control spans y 106 .. 494 at x 760; 450 of 900 puts the edge at y 300.
wait_for 30 is_fill 760 480 || fail "no fill drawn at the bottom of the bar: $(colour_in_window 760 480)"
# The rest of the bar may come a frame later: wait for the level's edge, then check in detail.
level_drawn() { is_fill 760 310 && ! is_fill 760 290; }
wait_for 30 level_drawn || true
for y in 310 400 470; do
  is_fill 760 $y || fail "no fill below the level at y $y: $(colour_in_window 760 $y)"
done
# Above the level the trough shows, except where the upper (closed) socket sits.
for y in 290 270 150 120; do
  is_fill 760 $y && fail "fill above the level at y $y: $(colour_in_window 760 $y)"
done
# The socket of 600 (y 235): its hole is empty; the socket of 300 (y 365) holds its crystal.
is_dark 760 236 || fail "the closed socket at 600 is not empty: $(colour_in_window 760 236)"
read -r r g b < <(rgb_in_window 760 366)
[ "$r" -gt 100 ] && [ "$b" -gt 150 ] && [ "$g" -lt "$b" ] || fail "no crystal in the opened socket: $r $g $b"
# Each socket's gold rim.
for y in 235 365; do
  read -r r g b < <(rgb_in_window 749 $y)
  [ "$r" -gt 150 ] && [ "$g" -gt 90 ] && [ "$b" -lt 120 ] || fail "no gold rim at y $y: $r $g $b"
done

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the progress bar shows half of its fill and the two sockets, the lower one opened"
