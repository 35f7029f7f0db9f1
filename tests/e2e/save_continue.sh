#!/usr/bin/env bash
# A level left by closing the window is saved and continued: the first run
# fills its board and is closed with Yes to the exit question, which writes
# "<profile>.save" (24 bytes of level state and 4 per cell); the second run
# for the same player continues the level from it with the same board. Neither
# start says the moves are out while the screen waits for its level.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

board_line() { grep -m1 '^board ' "$work/events" || true; }
# What the moves box says when the moves have run out; a level that has not
# started yet has not run out of anything.
out_words=$(python3 -c 'import sys, xml.etree.ElementTree as ET
for s in ET.parse(sys.argv[1]).getroot().iter("s"):
    if s.findtext("text") == "LevelNoMoves": print(s.findtext("translation"))' "$src/data/sys/strings.xml")
[ -n "$out_words" ] || fail "no words for LevelNoMoves in the strings"
never_out() {
  ! grep -qx "label $out_words" "$work/events" || fail "$1: the moves box said \"$out_words\" before a move: $(probe_events)"
  grep -q '^label .' "$work/events" || fail "$1: the moves box said nothing: $(probe_events)"
}

start_probe level_probe
wait_for 30 grep -q '^board ' "$work/events" || fail "the board did not fill: $(probe_events)"
first=$(board_line)
grep -qx continued "$work/events" && fail "a fresh player's level claims to continue a save"
never_out "a fresh level"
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
never_out "the continued level"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
echo "the closed level was saved ($size bytes) and the next start continued it with the same board"
