#!/usr/bin/env bash
# Every way into and out of full screen under a window manager ends with the
# picture where the clicks go: maximising, the window manager's own full-screen
# state taken and left, Alt+Enter both ways, the options' box, and a full
# screen minimised and brought back. The window manager answers a change of
# size a moment after the game asked for it; a picture laid out for the old
# size is drawn from that size's bottom, shifted down under a black band.
#
# Read on the screen: the main menu's Play button shows its teal (beside its caption) at the place
# the window's size gives it (the picture scaled into the largest centred 4:3
# rectangle of the window or the screen), and the sky above the logo is not black.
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
menu_points
screen=$(screen_size)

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
# Clicks the game's point $1,$2 until the rest of the arguments, a check,
# succeeds: a click while a box fades in may go unheard. Each try waits long
# enough that a click heard late is not taken back by the next.
click_until() {
  local x=$1 y=$2 attempt
  shift 2
  for attempt in 1 2 3; do
    click_game "$x" "$y"
    wait_for 30 "$@" && return 0
  done
  return 1
}
options_open() { ! menu_in_place; }
# $1: what was done; $2: the window's size it ends with.
expect_menu() {
  wait_for "$draw_limit" size_is "$2" || fail "$1: the window is $(size), not $2"
  if ! wait_for "$draw_limit" menu_in_place; then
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
# The box covers Play while it shows.
read -r ox oy < <(python3 "$play" at "$src/data/mainmenu/mainmenu.xml" OptionsButton)
click_until "$ox" "$oy" options_open || fail "the options' box did not open"
read -r cx cy < <(python3 "$play" at "$src/data/mainmenu/options.xml" FullscreenCheck)
click_until "$cx" "$cy" size_is 800x600 || fail "unticking full screen left the window at $(size)"
read -r kx ky < <(python3 "$play" at "$src/data/mainmenu/options.xml" OkButton)
click_until "$kx" "$ky" menu_in_place || fail "the options' OK did not close the box"
expect_menu "full screen unticked in the options" 800x600

xdotool windowfocus --sync "$window" key alt+Return
expect_menu "Alt+Enter" "$screen"
xdotool windowfocus --sync "$window" key alt+Return
expect_menu "Alt+Enter again" 800x600

# The manager's own full screen is left for a window by Alt+Enter as well:
# the manager is asked to leave it, not to keep it.
python3 "$src/tests/e2e/support/xmessage.py" fullscreen "$window"
expect_menu "the window manager's full screen" "$screen"
xdotool windowfocus --sync "$window" key alt+Return
expect_menu "the window manager's full screen, then Alt+Enter" 800x600
python3 "$src/tests/e2e/support/xmessage.py" fullscreen "$window"
expect_menu "the window manager's full screen again" "$screen"
python3 "$src/tests/e2e/support/xmessage.py" windowed "$window"
expect_menu "the window manager's full screen left" 800x600

# Minimised, full screen gives way to a window (the device is lost meanwhile).
python3 "$src/tests/e2e/support/xmessage.py" maximize "$window"
expect_menu "maximised again" "$screen"
iconic() { xprop -id "$window" WM_STATE | grep -q Iconic; }
xdotool windowminimize "$window"
wait_for "$draw_limit" iconic || fail "the window was not minimised"
xdotool windowactivate "$window" 2>/dev/null || true
wait_for "$draw_limit" eval '! iconic' || fail "the window did not come back"
expect_menu "brought back from minimised" 800x600

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "maximise, the options, Alt+Enter, the window manager's full screen (left by itself or by Alt+Enter) and a minimised full screen all end with the picture in place"
