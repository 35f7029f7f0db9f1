#!/usr/bin/env bash
# A press that closes a tip does nothing else: the round-start tip's OK button
# stands over a piece of the board, and clicking it closes the tip without
# selecting that piece (the selection shows the cursor's white corners around
# the piece's cell).
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
play_setup
# No possible-move hint during the check: only the round-start tip shows.
quiet_board
make_player Ada
at() { "$python" "$play" at "data/$1" "$2"; }

start_game_window -data "$(data_arg "$work/data")"

# The logo skipped by a click; the menu's Play, the story skipped.
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "#F0B429" ]' || fail "no logo: the centre is $(centre_colour)"
click_at 400 300
read -r px py < <(at mainmenu/mainmenu.xml PlayButton)
wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the logo"
play_past_story

wait_for 90 tip_shows || fail "no round-start tip in the first level"
read -r tx ok_y < <(tip_ok)

# The cell under the button: the board's cells are 60 apart, centred on its position.
IFS=, read -r bx by < <("$python" -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get("position"))' data/game/board/board.xml)
cell_x=$(( bx - 210 + ( (tx - (bx - 240)) / 60 ) * 60 ))
cell_y=$(( by - 210 + ( (ok_y - (by - 240)) / 60 ) * 60 ))
[ "$cell_x" -ge $((bx - 210)) ] && [ "$cell_x" -le $((bx + 210)) ] && [ "$cell_y" -ge $((by - 210)) ] &&
  [ "$cell_y" -le $((by + 210)) ] || fail "the tip's OK button at $tx,$ok_y is not over the board"
selected() { cell_selected "$cell_x" "$cell_y"; }

close_tip_at "$tx" "$ok_y"
# The selection would show at once; a second look lets a late one show too.
sleep 1
if selected; then
  cp "$work/now.png" "${E2E_KEEP:-$work}/tip_close.png" 2>/dev/null || true
  fail "closing the tip with its OK at $tx,$ok_y also selected the piece at $cell_x,$cell_y"
fi

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "the round-start tip's OK over the piece at $cell_x,$cell_y closed the tip and selected nothing"
