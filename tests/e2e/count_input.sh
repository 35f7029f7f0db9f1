#!/usr/bin/env bash
# The level's start count on the real level screen: a click on a piece while
# the count runs selects nothing, and the same click once the count has ended
# selects the piece. What the board selected is read from the level probe's
# report ("selected C R"), not from the screen; each click is known to have
# reached the board by the probe's "clicked", printed two frames after the
# button's release. The count is slowed down in a copy of the default data, so
# that the click falls inside it on a loaded machine.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

cp -r "$src/data" data
sed -i 's/TimePerNumber="[0-9.]*"/TimePerNumber="5"/' data/game/game.xml
grep -q 'TimePerNumber="5"' data/game/game.xml || fail "no TimePerNumber in the level's layout"
quiet_board
# No piece is locked or bound: each one takes a click.
sed -i 's/\(locked\|binded[12]\|blocked\)Probability="[0-9.]*"/\1Probability="0"/g' data/balance.xml
# A piece beside the board's lower left corner (the count stands in the middle):
# column 1, row 6 of the 8 x 8 board, whose cells are half its "delta" apart.
read -r px py < <(python3 -c '
import xml.etree.ElementTree as ET
b = ET.parse("data/game/board/board.xml").getroot()
x, y = (float(v) for v in b.get("position").split(","))
dx, dy = (float(v) for v in b.get("delta").split(","))
print(int(x + (1 - 3.5) * dx / 2), int(y + (6 - 3.5) * dy / 2))')

start_probe level_probe
seen() { grep -qx "$1" "$work/events"; }
clicks() { grep -cx clicked "$work/events" || true; }
# Clicks the piece and waits until the board has had the click.
click_piece() {
  local before
  before=$(clicks)
  click_at "$px" "$py"
  wait_for 30 eval '[ "$(clicks)" -gt "$before" ]' || fail "the click at $px,$py did not reach the level: $(probe_events)"
}

wait_for "$draw_limit" seen counting || fail "no start count: $(probe_events)"
# The pieces pour in during the count: the click waits until they are still.
wait_for "$draw_limit" eval 'grep -q "^board " "$work/events"' || fail "the board does not fill: $(probe_events)"
click_piece
seen counted && fail "the count ended before the click was taken: slow it down further"
grep -q '^selected ' "$work/events" && fail "a click during the count selected a piece: $(probe_events)"

wait_for "$draw_limit" seen counted || fail "the count does not end: $(probe_events)"
# A new player's round-start tip holds the board until its OK closes it.
wait_for "$draw_limit" tip_shows || fail "no round-start tip: $(probe_events)"
read -r tx ty < <(tip_ok)
close_tip_at "$tx" "$ty"
# Once the count has ended and the tip has gone, one click selects the piece:
# it is not made again.
click_piece
wait_for 10 grep -qx "selected 1 6" "$work/events" ||
  fail "a click after the count did not select the piece at $px,$py: $(probe_events)"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "a click during the count selected nothing; after it the same click selected the piece"
