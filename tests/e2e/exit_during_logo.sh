#!/usr/bin/env bash
# The window closed during the logo: the exit question shows over the logo,
# and the menu that follows the logo comes under the question and waits for
# the player's answer there, its buttons held, the game running. Escape gives
# the menu back; a second close and Enter end the game cleanly.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

make_player Ann
logo="#F0B429"
frame=$(question_frame_colour)
asked() { [ "$(centre_colour)" = "$frame" ]; }
# The menu's gem above the question (the logo's own gold): the logo has made
# way for the menu.
gem_shows() { [ "$(colour_in_window 400 130)" = "$logo" ]; }
runs() { process_ended "$game" && fail "the game ended by itself $1, the question unanswered" || true; }

# The close must land while the logo shows: on a loaded machine seeing the
# logo, then sending the close, took longer than the logo's 3.6 s. A copy of
# the data shows it 12 s; nothing else in it differs.
cp -r "$src/data" "$work/data"
sed -i 's/ShowTime="3.0"/ShowTime="12.0"/' "$work/data/logo/showlogo.xml"
grep -q 'ShowTime="12.0"' "$work/data/logo/showlogo.xml" || fail "the logo's time is not 3.0 s in data/logo/showlogo.xml"
start_game_window -data "$(data_arg "$work/data")"
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "$logo" ]' || fail "no logo: the centre is $(centre_colour)"
python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "no exit question: the window's centre is $(centre_colour), not $frame"
gem_shows && fail "the logo had gone before the close could be sent, 12 s after it showed"

menu_or_end() { process_ended "$game" || gem_shows; }
wait_for "$draw_limit" menu_or_end || fail "no menu after the logo: 400,130 is $(colour_in_window 400 130)"
runs "when the menu came"
asked || fail "the question went when the menu came: the centre is $(centre_colour)"
shot_named held
is_teal "$(colour_in "$work/held.png" 42 66)" && fail "the menu took input under the question"
runs "under the question"

xdotool windowfocus --sync "$window" key Escape
wait_for "$draw_limit" menu_usable after_no ||
  fail "the menu does not take input after No (Change player is $(colour_in "$work/after_no.png" 42 66))"
runs "after No"

quit_cleanly "the close from the menu"
list_text | grep -q 'Name="Ann"' || fail "the player's list lost Ann: $(list_text)"
echo "a close during the logo asked the question; the menu came under it and waited; No gave the menu back, Yes quit"
