#!/usr/bin/env bash
# Where the window stands on the desktop, read against the frame the window
# manager tells for it (_NET_FRAME_EXTENTS: left, right, top, bottom): on a
# 1024x768 screen under openbox (also under the picom compositor), icewm with
# its taskbar, fluxbox with its toolbar and xfwm4, the client area lies
# centred in the work area with its whole frame on the screen, at the start
# and after Alt+Enter into full screen and back, twice. A frame read in the
# wrong order, or a window placed without its frame, puts the window a title
# bar lower or its title bar off the screen. Dragged by its title bar right
# after the first way back, while the game still puts back a manager's own
# place, the window stays where the player put it; well after the second, it
# stays where another program moved it: the game puts its window back for a
# moment only. Under fluxbox beside one busy process per core, drags begun
# 0.2, 1 and 2 s after the way back stay as well. Its frame's corner dragged, the window keeps its new size and
# shows the picture fitted where the clicks go. The window carries the game's own
# icon for the taskbars, in its colours. Closed while minimised (wmctrl -c),
# it comes back to ask its exit question.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
menu_points

fullscreen_shown() { [ "$(client)" = "0 0 1024 768" ]; }
frame=$(question_frame_colour)
asked() { xwininfo -id "$window" | grep -q IsViewable && [ "$(centre_colour)" = "$frame" ]; }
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
# Moves the window up and to the left the way $1 says: "program", as another
# program (or the manager's keyboard move) asks the manager to; "drag", as the
# player drags its title bar with the mouse.
move_window() {
  local x y t step
  read -r x y _ < <(client)
  case $1 in
    program) xdotool windowmove "$window" $((x - 80)) $((y - 50)) ;;
    drag)
      read -r _ _ t _ < <(extents)
      # In the title bar, clear of its buttons at either end.
      xdotool mousemove $((x + 300)) $((y - t / 2))
      sleep 0.2
      xdotool mousedown 1
      # In steps, past the distance a manager waits for before it moves.
      for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + 300 - step * 10)) $((y - t / 2 - step * 6))
        sleep 0.05
      done
      xdotool mouseup 1
      ;;
  esac
}

for manager in openbox openbox+picom icewm fluxbox xfwm4; do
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
  # Back from full screen the game puts its window back in place for 3 s at
  # most, counted from its move that expect_placed saw, as a manager may still
  # put back a place of its own meanwhile: the first way back is followed at
  # once by the player's drag, which the game tells from the manager's move.
  # After the second, nothing on screen tells when that time is over: the
  # wait is a fixed one, well past it. A watch that never ran out of time
  # would put the window another program moved back within a frame or two.
  for round in 1 2; do
    xdotool mousemove 0 0
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for "$draw_limit" fullscreen_shown || fail "$manager, Alt+Enter $round: full screen at $(client)"
    wait_for "$draw_limit" menu_in_place || fail "$manager, Alt+Enter $round: the picture is not in place"
    xdotool windowfocus --sync "$window" key alt+Return
    # The drag comes as soon as the window stands in place, the picture looked at after it.
    wait_for "$draw_limit" placed_right ||
      fail "$manager, Alt+Enter back $round: the client area is at $(client) with the frame $(extents) in the work area $(work_area)"
    if [ "$round" = 1 ]; then way=drag; else expect_placed "$manager, Alt+Enter back $round"; sleep 5; way=program; fi
    read -r x y _ < <(client)
    move_window "$way"
    wait_for "$draw_limit" eval '[ "$(client)" != "$x $y 800 600" ]' ||
      fail "$manager: the window moved aside ($way) after Alt+Enter back $round is at $x $y still, or back there"
    wait_for "$draw_limit" stands_still ||
      fail "$manager: the window moved aside ($way) after Alt+Enter back $round never stood still: at $(client)"
    moved=$(client)
    [ "$moved" != "$x $y 800 600" ] && still_at "$moved" ||
      fail "$manager: the window moved aside ($way) after Alt+Enter back $round to $moved went back to $(client)"
    wait_for "$draw_limit" menu_in_place || fail "$manager: moved aside ($way), the picture is not where the clicks go"
  done
  # fluxbox on a busy machine: a drag begun 0.2, 1 or 2 s after the way back,
  # while the game still watches its place, stays too (fluxbox's frame trails
  # the pointer, which ends the drag on the client area, not the title bar).
  if [ "$manager" = fluxbox ]; then
    busy=()
    for _ in $(seq "$(nproc)"); do
      (while :; do :; done) &
      busy+=($!)
      pids+=($!)
    done
    for delay in 0.2 1 2; do
      xdotool mousemove 0 0
      xdotool windowfocus --sync "$window" key alt+Return
      wait_for "$draw_limit" fullscreen_shown || fail "fluxbox, busy: full screen at $(client)"
      xdotool windowfocus --sync "$window" key alt+Return
      wait_for "$draw_limit" placed_right || fail "fluxbox, busy: back from full screen at $(client)"
      sleep "$delay"
      read -r x y _ < <(client)
      move_window drag
      wait_for "$draw_limit" eval '[ "$(client)" != "$x $y 800 600" ]' ||
        fail "fluxbox, busy: the window dragged $delay s after the way back is at $x $y still, or back there"
      wait_for "$draw_limit" stands_still ||
        fail "fluxbox, busy: the window dragged $delay s after the way back never stood still: at $(client)"
      moved=$(client)
      [ "$moved" != "$x $y 800 600" ] && still_at "$moved" ||
        fail "fluxbox, busy: the window dragged $delay s after the way back to $moved went back to $(client)"
    done
    kill "${busy[@]}"
  fi
  # Its corner dragged, the window keeps the size it was given, and the
  # picture shows fitted where the clicks go.
  drag_corner_by 80 64
  dragged=$(client)
  still_at "$dragged" || fail "$manager: the corner dragged to $dragged, the window went to $(client)"
  [ "$(size)" != 800x600 ] || fail "$manager: the corner dragged, the window went back to 800x600"
  wait_for "$draw_limit" menu_in_place || fail "$manager: the corner dragged to $dragged, the picture is not in place"
  # Closed from outside while minimised, the game shows its exit question.
  xdotool windowminimize --sync "$window"
  wmctrl -i -c "$window"
  wait_for "$draw_limit" asked || fail "$manager: closed while minimised, no question shows: $(xwininfo -id "$window" | grep 'Map State')"
  # Yes is held back a moment after the question shows: Return until it ends.
  wait_for 30 eval 'xdotool windowfocus --sync "$window" key Return 2>/dev/null; sleep 1; process_ended "$game"' ||
    fail "$manager: the exit question did not take Return"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$manager: exit code $status"
done
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "under openbox, openbox with picom, icewm, fluxbox and xfwm4 the window stands centred with its frame on the screen, at the start and back from full screen, stays where it is dragged at once or moved later, and keeps the size its corner is dragged to, the picture fitted; it has its icon"
