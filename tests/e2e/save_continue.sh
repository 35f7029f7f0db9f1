#!/usr/bin/env bash
# A level left by closing the window is saved and continued: the first run
# fills its board and is closed with Yes to the exit question, which writes
# "<profile>.save" (24 bytes of level state and 4 per cell); the second run
# for the same player continues the level from it with the same board.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

board_line() { grep -m1 '^board ' "$work/events" || true; }

start_probe level_probe
wait_for 30 grep -q '^board ' "$work/events" || fail "the board did not fill: $(probe_events)"
first=$(board_line)
grep -qx continued "$work/events" && fail "a fresh player's level claims to continue a save"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"

save=$(find "$XDG_DATA_HOME" -name '*.save' | head -n1)
[ -n "$save" ] || fail "no save game was written under $XDG_DATA_HOME"
cells=$(( ${#first} - 6 ))
size=$(stat -c %s "$save")
[ "$size" -eq $((24 + 4 * cells)) ] || fail "the save holds $size bytes for $cells cells"

start_probe level_probe
wait_for 30 grep -q '^board ' "$work/events" || fail "the continued board did not fill: $(probe_events)"
grep -qx continued "$work/events" || fail "the second start did not continue the save: $(probe_events)"
[ "$(board_line)" = "$first" ] || fail "the continued board differs: '$(board_line)' after '$first'"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
echo "the closed level was saved ($size bytes) and the next start continued it with the same board"
