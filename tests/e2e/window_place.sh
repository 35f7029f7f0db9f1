#!/usr/bin/env bash
# Where the window stands on the desktop, read against the frame the window
# manager tells for it (_NET_FRAME_EXTENTS: left, right, top, bottom): on a
# 1024x768 screen under openbox, and under icewm with its taskbar, the client
# area lies centred in the work area with its whole frame on the screen, at
# the start and after Alt+Enter into full screen and back, twice. A frame read
# in the wrong order, or a window placed without its frame, puts the window a
# title bar lower or its title bar off the screen. The window carries the
# game's own icon for the taskbars.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
menu_points

fullscreen_shown() { [ "$(client)" = "0 0 1024 768" ]; }

for manager in openbox icewm; do
  new_screen 1024x768
  start_window_manager "$manager"
  rm -rf "$XDG_DATA_HOME"
  make_player Ada
  start_game_window
  xdotool mousemove 0 0
  expect_placed "$manager at the start"
  # Read whole first: grep -q leaves early, and the cut-off xprop fails the pipe.
  [[ "$(xprop -id "$window" _NET_WM_ICON)" == *'Icon (64 x 64)'* ]] ||
    fail "$manager: the window has no icon of its own: $(xprop -id "$window" _NET_WM_ICON | head -n2)"
  for round in 1 2; do
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for "$draw_limit" fullscreen_shown || fail "$manager, Alt+Enter $round: full screen at $(client)"
    wait_for "$draw_limit" menu_in_place || fail "$manager, Alt+Enter $round: the picture is not in place"
    xdotool windowfocus --sync "$window" key alt+Return
    expect_placed "$manager, Alt+Enter back $round"
  done
  kill -TERM "$game"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$manager: exit code $status"
done
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "under openbox and icewm the window stands centred with its frame on the screen, at the start and back from full screen; it has its icon"
