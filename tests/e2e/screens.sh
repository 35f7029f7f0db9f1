#!/usr/bin/env bash
# Screens of several sizes under window managers, the main menu read on the
# screen each time: Play's teal where the screen mapping puts it, the sky above
# the logo not black.
# - 800x600 under openbox: the window with its frame does not fit, so the game
#   starts in the window manager's full screen, inside the screen; leaving that
#   full screen and Alt+Enter end in full screen again.
# - 640x480 under icewm with its taskbar: full screen covers the taskbar (Info
#   and Exit show their own grey, not the taskbar's), and stays in place after
#   the window manager maximises it and after it is moved.
# - 1024x768 under icewm: the window manager's full screen taken and left puts
#   the window back where it was, three times, and so does one taken and left
#   again at once.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
title=$(window_title)
menu_points

# $1: what was just done; waits for the menu in place.
expect_menu() {
  if ! wait_for "$draw_limit" menu_in_place; then
    import -window root "$work/shot.png"
    [ -z "${E2E_KEEP:-}" ] || cp "$work/shot.png" "$E2E_KEEP/screens.png"
    read -r x y < <(screen_point "$play_x" "$play_y")
    fail "$1: the picture is not where the clicks go ($(geometry)): Play at $x,$y shows $(screen_colour "$x" "$y")"
  fi
}
# "x,y WxH" of the window's client area on the screen.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x "," y " " w "x" h}'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
fullscreen_state() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
# Waits for the window manager's full screen over the whole screen $1 (WxH).
expect_fullscreen() {
  wait_for "$draw_limit" fullscreen_state || fail "$2: not in the window manager's full screen ($(geometry))"
  wait_for "$draw_limit" geometry_is "0,0 $1" || fail "$2: full screen at $(geometry), not 0,0 $1"
  expect_menu "$2"
}
# A main menu button $1 (its layout name) shows its teal at its lower left,
# where a panel would cover it.
button_uncovered() {
  local bx by x y
  read -r bx by < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" "$1")
  read -r x y < <(screen_point "$((bx - 30))" "$((by + 10))")
  is_teal "$(screen_colour "$x" "$y")" || fail "$2: $1 at $x,$y shows $(screen_colour "$x" "$y"), not its teal"
}
# Returns once the window manager has handled every request sent before: it
# handles them in order, and this one shows in the window's state list.
manager_caught_up() {
  skipped() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER; }
  wmctrl -i -r "$window" -b add,skip_pager
  wait_for "$draw_limit" skipped || fail "the window manager does not answer"
  wmctrl -i -r "$window" -b remove,skip_pager
  wait_for "$draw_limit" eval "! skipped" || fail "the window manager does not answer"
}
# A first start on each screen: no full screen kept from the one before.
start_menu() {
  rm -rf "$XDG_DATA_HOME"
  make_player Ada
  start_game
  game=$!
  wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no window"
  window=$(visible_window "$title" "$game")
  xdotool mousemove 0 0
}

new_screen 800x600
start_window_manager openbox
start_menu
expect_fullscreen 800x600 "800x600 at the start"
wmctrl -i -r "$window" -b remove,fullscreen
xdotool windowfocus --sync "$window" key alt+Return
expect_fullscreen 800x600 "800x600, the window manager's full screen left, then Alt+Enter"

new_screen 640x480
start_window_manager icewm
start_menu
expect_fullscreen 640x480 "640x480 at the start"
button_uncovered InfoButton "640x480 at the start"
button_uncovered ExitButton "640x480 at the start"
python3 "$src/tests/e2e/support/xmessage.py" maximize "$window"
manager_caught_up
expect_fullscreen 640x480 "640x480 maximised"
button_uncovered InfoButton "640x480 maximised"
xdotool windowmove "$window" 60 40
manager_caught_up
expect_fullscreen 640x480 "640x480 moved"
button_uncovered ExitButton "640x480 moved"

new_screen 1024x768
start_window_manager icewm
start_menu
expect_menu "1024x768 at the start"
where=$(geometry)
for round in 1 2 3; do
  wmctrl -i -r "$window" -b add,fullscreen
  expect_fullscreen 1024x768 "1024x768, the window manager's full screen, round $round"
  wmctrl -i -r "$window" -b remove,fullscreen
  wait_for "$draw_limit" geometry_is "$where" ||
    fail "the window manager's full screen left, round $round: the window is at $(geometry), not at $where"
  expect_menu "1024x768, the window manager's full screen left, round $round"
done
# Taken and left again at once, as a key pressed twice: the game acts on the
# manager's news only as its next frame begins, when the manager may have left
# already, and the window stays where it was.
for gap in 0.01 0.02 0.05 0.1 0.2; do
  wmctrl -i -r "$window" -b add,fullscreen
  nap "$gap"
  wmctrl -i -r "$window" -b remove,fullscreen
  manager_caught_up
  expect_menu "1024x768, the window manager's full screen taken and left $gap s later"
  manager_caught_up
  geometry_is "$where" && ! fullscreen_state ||
    fail "the window manager's full screen taken and left $gap s later: the window is at $(geometry), not at $where"
done

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "800x600, 640x480 with a taskbar and 1024x768: full screen and the window lie on the screen, the picture where the clicks go"
