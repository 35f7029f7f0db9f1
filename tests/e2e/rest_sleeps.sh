#!/usr/bin/env bash
# Screens where nothing moves let the game sleep: the main menu between its
# flares' sweeps, the first level with its board at rest and its tip closed,
# and the pause menu over it. There the main loop waits for input or the next
# thing due instead of running 60 passes a second that draw nothing. Then
# input is handled at once: a click selects a piece of the resting board, and
# Escape closes the pause menu.
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
needs_pillow

cp -r "$src/data" data
quiet_board
make_player Ada

start_to_main_menu
# The pointer off the window: a hover is a change of its own.
xdotool mousemove 0 0
# The menu's entrance ends.
sleep 3
# Its two flares sweep the logo for about 2.3 s of every 7 and move every
# frame meanwhile; between the sweeps the menu sleeps. Awake, any 2 s would
# take 120 passes and more.
menu_period=8
menu_passes=$(quietest_two_seconds "$menu_period")
[ "$menu_passes" -lt 30 ] ||
  fail "the main menu ran at least $menu_passes passes of the main loop in every 2 s of $menu_period s: it does not sleep between its flares"

first_level_tip_closed
xdotool mousemove 0 0
# The pieces settle after the tip: a busy machine may take a while, and a
# measure or a click before that would not see a board at rest.
wait_for 30 board_still || fail "the first level's board did not come to rest"
span=4
# A sleeping loop looks round twice a second, wakes for what the window system
# sends and for the pieces' blinks, and runs their few frames.
level_passes=$(main_thread_switches "$span")
[ "$level_passes" -lt 120 ] || fail "the level at rest ran $level_passes passes of the main loop in $span s: it does not sleep"

# A click on a piece of the resting board selects it: the cursor's white
# corners show round its cell. The board's cells are 60 apart, centred on its position.
IFS=, read -r bx by < <("$python" -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get("position"))' data/game/board/board.xml)
cell_x=$((bx - 30))
cell_y=$((by - 30))
selected() { cell_selected "$cell_x" "$cell_y"; }
selected && fail "a piece at $cell_x,$cell_y is selected before the click"
click_at "$cell_x" "$cell_y"
wait_for 3 selected || fail "a click on the piece at $cell_x,$cell_y of the resting board did not select it"
# Clicked again, the piece lets go.
click_at "$cell_x" "$cell_y"
xdotool mousemove 0 0

grab
cp "$work/now.png" "$work/level.png"
xdotool key Escape
wait_for 20 differs "$work/level.png" 0,0,800,600 0.2 || fail "Escape opened no pause menu"
# The menu's entrance ends.
sleep 3

pause_passes=$(main_thread_switches "$span")
# 60 passes a second would give 240 and more; a sleeping loop looks round
# twice a second and wakes for what the window system sends.
[ "$pause_passes" -lt 60 ] || fail "the pause menu ran $pause_passes passes of the main loop in $span s: it does not sleep"

grab
cp "$work/now.png" "$work/menu.png"
xdotool key Escape
wait_for 10 differs "$work/menu.png" 0,0,800,600 0.2 || fail "Escape did not close the pause menu of a resting game"
echo "the main thread woke $menu_passes times in the main menu's quietest 2 s, $level_passes times in $span s" \
  "on the level at rest and $pause_passes times on the pause menu; a click and a key were handled"
