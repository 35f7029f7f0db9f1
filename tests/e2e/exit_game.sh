#!/usr/bin/env bash
# The game on the default data asks before it quits: closing the window shows
# the exit question over the screen, Escape says No and the game goes on,
# closing again and Enter says Yes and the game ends cleanly. Losing the focus
# saves the settings in the user folder at once.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"

settings="$XDG_DATA_HOME/Vesperquarry/sys/settings.xml"
rm -f "$settings"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root"
wait_for 30 test -s "$settings" || fail "losing the focus wrote no $settings"
xdotool windowfocus --sync "$window"

# The question's frame is the colour of the middle of its picture.
frame=$(question_frame_colour)
asked() { [ "$(centre_colour)" = "$frame" ]; }
asked && fail "the window's centre is the question's colour $frame before any close"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "no exit question drawn: the window's centre is $(centre_colour), not $frame"
xdotool key Escape
wait_for "$draw_limit" eval '! asked' || fail "the question stayed drawn after Escape"
sleep 1
process_ended "$game" && fail "the game ended on No"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "the second close asked no question"
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes"
[ ! -e error.log ] || fail "error.log was written"
echo "the close asked the exit question; Escape kept the game, Enter ended it; a lost focus saved the settings"
