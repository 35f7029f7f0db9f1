#!/usr/bin/env bash
# A press that comes with the pointer's arrival, in one call (as a touch screen,
# a remote desktop or a fast hand gives it), reaches the main menu's button
# under it: its screen opens. So does the first click on the window after
# another window had the focus, the pointer coming in from outside.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

start_window_manager
make_player Ann
xdotool mousemove 1 1
start_game_window
read -r play_x play_y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" PlayButton)
read -r options_x options_y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" OptionsButton)
play_box="200x40+$((play_x - 100))+$((play_y - 20))"

# The menu takes the pointer once a button shows its hover look under it and
# its rest look again when the pointer leaves.
# The button's face, left of its caption.
play_teal() { grab && is_teal "$(colour_in "$work/now.png" "$((play_x - 70))" "$play_y")"; }
wait_for "$draw_limit" play_teal || fail "no usable main menu"
wait_for "$draw_limit" region_settled "$play_box" || fail "the Play button does not come to rest"
rest=$(region_sum "$play_box")
hovered() { [ "$(region_sum "$play_box")" != "$rest" ]; }
at_rest() { [ "$(region_sum "$play_box")" = "$rest" ]; }
xdotool mousemove --window "$window" "$play_x" "$play_y"
wait_for "$draw_limit" hovered || fail "Play shows no hover look under the pointer"
xdotool mousemove --window "$window" 20 300
wait_for "$draw_limit" at_rest || fail "Play keeps its hover look after the pointer left"
grab
cp "$work/now.png" "$work/menu.png"

xdotool mousemove --window "$window" "$options_x" "$options_y" click 1
wait_for "$draw_limit" differs "$work/menu.png" 0,0,800,600 0.05 ||
  fail "a click that came with the pointer on Options opened nothing"

# OK closes the screen: the menu's logo shows again where the panel's title was.
read -r ok_x ok_y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/options.xml" OkButton)
xdotool mousemove --window "$window" "$ok_x" "$ok_y" click 1
menu_back() { ! differs "$work/menu.png" 190,140,420,60 0.02; }
wait_for "$draw_limit" menu_back || fail "a click that came with the pointer on OK did not close the Options screen"

# Another window takes the focus; the first click back on the game counts.
xmessage -geometry +1000+900 elsewhere &
message_pid=$!
pids+=($message_pid)
other_window() { other=$(xdotool search --onlyvisible --classname "^xmessage$" 2>/dev/null | head -n1); [ -n "$other" ]; }
wait_for "$draw_limit" other_window || fail "the other window did not show"
xdotool windowactivate "$other" 2>/dev/null || true
game_unfocused() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$window" ]; }
wait_for 10 game_unfocused || fail "the game kept the focus"
xdotool mousemove 1270 1010
xdotool mousemove --window "$window" "$options_x" "$options_y" click 1
wait_for "$draw_limit" differs "$work/menu.png" 0,0,800,600 0.05 ||
  fail "the first click on the game after another window had the focus opened nothing"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "clicks that came with the pointer, also the first one after the focus was elsewhere, opened and closed the Options screen"
