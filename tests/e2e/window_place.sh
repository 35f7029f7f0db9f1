#!/usr/bin/env bash
# Where the window stands on the desktop, read against the frame the window
# manager tells for it (_NET_FRAME_EXTENTS: left, right, top, bottom): on a
# 1024x768 screen under openbox, and under icewm with its taskbar, the client
# area lies centred in the work area with its whole frame on the screen, at
# the start and after Alt+Enter into full screen and back, twice. A frame read
# in the wrong order, or a window placed without its frame, puts the window a
# title bar lower or its title bar off the screen. Well after the round trips
# a window the player drags aside stays there. The window carries the game's
# own icon for the taskbars, in its colours.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
menu_points

fullscreen_shown() { [ "$(client)" = "0 0 1024 768" ]; }
# An opaque pixel of the icon's picture whose red and blue differ: "x y" and
# its colour as the 32-bit ARGB number the window system keeps.
read -r icon_x icon_y icon_argb < <(python3 -c '
import sys
from PIL import Image
icon = Image.open(sys.argv[1]).convert("RGBA")
for y in range(icon.height):
    for x in range(icon.width):
        r, g, b, a = icon.getpixel((x, y))
        if a == 255 and abs(r - b) > 60:
            print(x, y, (a << 24) | (r << 16) | (g << 8) | b)
            sys.exit()
' "$src/data/textures/icon.png")
# The window's icon pixel at icon_x, icon_y as an ARGB number; its size first.
icon_pixel() {
  xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
    awk -v x="$icon_x" -v y="$icon_y" 'NR == 1 {w = $1} NR == 3 + y * w + x {print; exit}'
}
still_at() {
  local i
  for i in $(seq 20); do
    [ "$(client)" = "$1" ] || return 1
    sleep 0.1
  done
}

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
  [ "$(icon_pixel)" = "$icon_argb" ] ||
    fail "$manager: the icon's pixel $icon_x,$icon_y is $(printf '%08X' "$(icon_pixel)"), not $(printf '%08X' "$icon_argb")"
  for round in 1 2; do
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for "$draw_limit" fullscreen_shown || fail "$manager, Alt+Enter $round: full screen at $(client)"
    wait_for "$draw_limit" menu_in_place || fail "$manager, Alt+Enter $round: the picture is not in place"
    xdotool windowfocus --sync "$window" key alt+Return
    expect_placed "$manager, Alt+Enter back $round"
  done
  # The game puts the window back just after a full screen, while the manager
  # may still put back a place of its own, for 3 s at most: then the player
  # drags it aside, and it stays there.
  sleep 3.5
  read -r x y _ < <(client)
  xdotool windowmove "$window" $((x - 80)) $((y - 50))
  wait_for 10 eval '[ "$(client)" != "$x $y 800 600" ]' || fail "$manager: the window could not be dragged"
  dragged=$(client)
  still_at "$dragged" || fail "$manager: the window dragged to $dragged went back to $(client)"
  kill -TERM "$game"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$manager: exit code $status"
done
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "under openbox and icewm the window stands centred with its frame on the screen, at the start and back from full screen; it has its icon"
