#!/usr/bin/env bash
# Every way into and out of full screen under a window manager ends with the
# picture where the clicks go: maximising, the window manager's own full-screen
# state taken and left, Alt+Enter both ways, the options' box, and a full
# screen minimised and brought back. The window manager answers a change of
# size a moment after the game asked for it; a picture laid out for the old
# size is drawn from that size's bottom, shifted down under a black band.
#
# Read on the screen: the main menu's Play button shows its teal (beside its caption) at the place
# the window's size gives it (one to one in a window, scaled into the centred
# 4:3 rectangle in full screen), and the sky above the logo is not black.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
start_window_manager
make_player Ada

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no window"
window=$(visible_window "$title" "$game")
play="$src/tests/e2e/support/play.py"
read -r play_x play_y < <(python3 "$play" at "$src/data/mainmenu/mainmenu.xml" PlayButton)
# Left of its caption, below its highlight.
play_x=$((play_x - 85))
play_y=$((play_y + 6))
screen=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')

size() { xwininfo -id "$window" | awk '/^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w "x" h}'; }
size_is() { [ "$(size)" = "$1" ]; }
screen_colour() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The game's point $1,$2 on the screen, clicked.
click_game() {
  local x y
  read -r x y < <(screen_point "$1" "$2")
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool click 1
  # Away, so that no button shows its hover.
  xdotool mousemove 0 0
}
menu_in_place() {
  local x y sky
  read -r x y < <(screen_point "$play_x" "$play_y")
  is_teal "$(screen_colour "$x" "$y")" || return 1
  read -r x y < <(screen_point 400 8)
  sky=$(screen_colour "$x" "$y")
  [ -n "$sky" ] && [ "$sky" != "#000000" ]
}
# $1: what was done; $2: the window's size it ends with.
expect_menu() {
  wait_for "$draw_limit" size_is "$2" || fail "$1: the window is $(size), not $2"
  if ! wait_for 20 menu_in_place; then
    import -window root "$work/shot.png"
    [ -z "${E2E_KEEP:-}" ] || cp "$work/shot.png" "$E2E_KEEP/fullscreen_ways.png"
    read -r x y < <(screen_point "$play_x" "$play_y")
    fail "$1: the picture is not where the clicks go ($(size)): Play at $x,$y shows $(screen_colour "$x" "$y")"
  fi
}

xdotool mousemove 0 0
xdotool windowactivate "$window" 2>/dev/null || true
expect_menu "the start" 800x600

python3 "$src/tests/e2e/support/xmessage.py" maximize "$window"
expect_menu "maximised" "$screen"
# The options' box, its full-screen box unticked, closed by its OK.
read -r ox oy < <(python3 "$play" at "$src/data/mainmenu/mainmenu.xml" OptionsButton)
click_game "$ox" "$oy"
read -r cx cy < <(python3 "$play" at "$src/data/mainmenu/options.xml" FullscreenCheck)
sleep 1
click_game "$cx" "$cy"
wait_for "$draw_limit" size_is 800x600 || fail "unticking full screen left the window at $(size)"
read -r kx ky < <(python3 "$play" at "$src/data/mainmenu/options.xml" OkButton)
sleep 1
click_game "$kx" "$ky"
expect_menu "full screen unticked in the options" 800x600

xdotool windowfocus --sync "$window" key alt+Return
expect_menu "Alt+Enter" "$screen"
xdotool windowfocus --sync "$window" key alt+Return
expect_menu "Alt+Enter again" 800x600

python3 "$src/tests/e2e/support/xmessage.py" fullscreen "$window"
expect_menu "the window manager's full screen" "$screen"
python3 "$src/tests/e2e/support/xmessage.py" windowed "$window"
expect_menu "the window manager's full screen left" 800x600

# Minimised, full screen gives way to a window (the device is lost meanwhile).
python3 "$src/tests/e2e/support/xmessage.py" maximize "$window"
expect_menu "maximised again" "$screen"
xdotool windowminimize "$window"
sleep 1
xdotool windowactivate "$window" 2>/dev/null || true
wait_for 10 has_visible_window "$title" "$game" || fail "the window did not come back"
sleep 1
expect_menu "brought back from minimised" "$(size)"

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "maximise, the options, Alt+Enter, the window manager's full screen and a minimised full screen all end with the picture in place"
