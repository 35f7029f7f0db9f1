#!/usr/bin/env bash
# Full screen under fluxbox on a screen too small for the window, minimised and
# brought back again and again: every time the game's client area is back at
# the screen's corner, whole, with no title bar above it. (SDL leaves full
# screen while the window is unmapped and asks for it again once it shows, and
# fluxbox at times shows the window decorated, a title bar low, though marked
# full screen.)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

new_screen 800x600
mkdir -p "$work/wm"
start_window_manager fluxbox
make_player Ada
start_to_usable_menu "first"
full_screen() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
wait_for "$draw_limit" full_screen || fail "a window that does not fit the screen is not full screen"

client_y() { xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}'; }
at_corner() { [ "$(client_y)" = 0 ]; }
shown() { xwininfo -id "$window" | grep -q "IsViewable"; }
for round in $(seq 1 12); do
  xdotool windowminimize --sync "$window"
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
  wait_for 10 shown || fail "round $round: the window did not come back"
  # The manager settles its frame after the window shows.
  wait_for 5 eval 'full_screen && at_corner' || true
  sleep 1
  full_screen || fail "round $round: not full screen once back"
  at_corner || { shot_named "round$round"; fail "round $round: the client area is $(client_y) px low, under a title bar"; }
done
quit_cleanly "after the rounds"
echo "a minimised full screen comes back whole at the screen's corner"
