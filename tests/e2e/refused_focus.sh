#!/usr/bin/env bash
# A window manager that maps the game's window inside a frame it shows only a
# second later, and says nothing of itself, as one that starts up or is slow
# can (seen under fluxbox): the game's window library takes the focus as soon
# as the window is mapped, and the server refuses it while the window cannot
# be seen (BadMatch). The game starts all the same, draws once its frame shows,
# and quits cleanly.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

python3 "$src/tests/e2e/support/late_frame_wm.py" 1 >"$work/wm.out" 2>&1 &
pids+=($!)
wait_for 10 grep -q managing "$work/wm.out" || fail "the late-frame window manager did not start"

make_player Ada
start_game
game=$!
title=$(window_title)
wait_for "$draw_limit" eval 'has_visible_window "$title" "$game" || process_ended "$game"' || true
process_ended "$game" && fail "the game ended when the focus it took was refused"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"
wait_for "$draw_limit" eval '[ "$(centre_colour)" != "#000000" ]' || fail "nothing drawn once the frame showed"
quit_cleanly "after the refused focus"
echo "a refused focus ends nothing"
