#!/usr/bin/env bash
# The level's module started on the default data: the level screen runs its
# start counter over the board, then hands over to the time bar; the board
# region then differs from what the screen showed while the counter ran, and
# the time bar, which counts moves and not seconds, shows the same number in
# two screenshots a second apart.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# Pixels that differ between two screenshots inside the crop WxH+X+Y.
differ() {
  compare -metric AE -crop "$3" "$work/$1.png" "$work/$2.png" /dev/null 2>&1 | cut -d' ' -f1 || true
}

start_probe level_probe
shot starting
wait_for "$draw_limit" grep -qx counted "$work/events" || fail "the start counter did not hand over: $(probe_events)"
# The board's region, 480 x 480 around (430, 310), changes once the counter has gone.
board_changed() {
  shot playing
  board=$(differ starting playing 480x480+190+70)
  [ "${board%.*}" -gt 500 ]
}
wait_for 30 board_changed || fail "the board region did not change after the counter ($board pixels)"
# Whether the number stays still needs a stretch of time without moves.
sleep 1
shot later
# The time bar's number at (90, 100).
clock=$(differ playing later 80x50+50+75)
[ "${clock%.*}" -eq 0 ] || fail "the time bar's number changed within a second ($clock pixels)"
grep -q '^time ' "$work/events" || fail "no time reported: $(probe_events)"
[ "$(grep -c '^time ' "$work/events")" -eq 1 ] || fail "the time changed without a move: $(probe_events)"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the level counted down over its board and its time bar waits for moves"
