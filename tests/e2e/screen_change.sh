#!/usr/bin/env bash
# A screen whose resolution changes under the game (RandR, as a display
# settings tool does it) under openbox, icewm (with its taskbar), fluxbox and
# xfwm4, the main menu read on the screen each time: a window is put back
# centred inside the work area of the new screen, and stays behind the window
# the player uses, which keeps the focus; on a screen that cannot hold it, it
# goes full screen at the screen's corner, the focus kept where the manager
# keeps it for any program; full screen is fitted again to each
# new size, larger or smaller or of another height alone, the picture where
# the clicks go. (icewm leaves a full-screen window at the size it had;
# fluxbox showed a window pushed into full screen under its title bar when it
# had the screen's size already.)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xrandr >/dev/null || fail "xrandr is not installed (scripts/install-deps.sh)"
command -v xmessage >/dev/null || fail "xmessage is not installed (scripts/install-deps.sh)"
menu_points

# Gives the screen's output the modes the test switches between; sets output.
add_modes() {
  local mode
  output=$(xrandr | awk '/ connected/ {print $1; exit}')
  [ -n "$output" ] || fail "the screen tells no output: $(xrandr)"
  for mode in 1024x768 1024x600 800x600; do
    xrandr --newmode "$mode" 0 "${mode%x*}" 0 0 0 "${mode#*x}" 0 0 0 2>/dev/null || true
    xrandr --addmode "$output" "$mode" || fail "no mode $mode: $(xrandr)"
  done
  xrandr --addmode "$output" 1280x1024 2>/dev/null || true
}
screen_is() { [ "$(screen_size)" = "$1" ]; }
screen_to() {
  xrandr --output "$output" --mode "$1" || fail "the screen did not change to $1"
  wait_for 10 screen_is "$1" || fail "the screen is $(screen_size), not $1"
}
fullscreen_at() { [ "$(client)" = "0 0 ${1%x*} ${1#*x}" ]; }
expect_fullscreen() {
  wait_for "$draw_limit" fullscreen_at "$1" || fail "$2: full screen at $(client), not over $1"
  wait_for "$draw_limit" menu_in_place || fail "$2: the picture is not where the clicks go ($(client))"
}

# The window of another program the player uses, in $other. (fluxbox may show
# a message of its own with xmessage: the player's has a name of its own.)
other_program() {
  xmessage -name another_program -geometry +0+0 "another program" &
  pids+=($!)
  other_pid=$!
  wait_for 30 eval 'other=$(xdotool search --onlyvisible --classname another_program 2>/dev/null | head -n1); [ -n "$other" ]' ||
    fail "no window of the other program"
}
# The first id: xfwm4 adds a second.
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# *\([0-9a-fx]*\).*/\1/p'; }
other_active() { [ "$(( $(active_window) ))" = "$other" ]; }
# Whether the window manager's stacking list (bottom to top) has the other
# program's window above the game's.
other_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# *//' | tr ',' '\n' | while read -r id; do echo $((id)); done |
    awk -v game="$window" -v other="$other" '$1 == game {g = NR} $1 == other {o = NR} END {exit !(g && o > g)}'
}

for manager in openbox icewm fluxbox xfwm4; do
  new_screen 1280x1024
  add_modes
  start_window_manager "$manager"
  rm -rf "$XDG_DATA_HOME"
  make_player Ada
  start_game_window
  xdotool mousemove 0 0
  expect_placed "$manager: 1280x1024 at the start"

  other_program
  xdotool windowactivate "$other" 2>/dev/null || true
  wait_for 10 other_active || fail "$manager: the other program's window did not take the focus"
  wait_for 10 other_above || fail "$manager: the other program's window is not above the game's"
  screen_to 1024x768
  expect_placed "$manager: the screen changed to 1024x768"
  other_active || fail "$manager: the game took the focus when the screen changed"
  other_above || fail "$manager: the game came above the window the player uses when the screen changed"

  screen_to 800x600
  expect_fullscreen 800x600 "$manager: the screen changed to 800x600, which cannot hold the window"
  # openbox and icewm focus any window that enters full screen, a plain
  # program's as well; fluxbox and xfwm4 leave the focus where it was.
  case $manager in
    openbox | icewm) ;;
    *) other_active || fail "$manager: the game took the focus when the screen forced it into full screen" ;;
  esac
  kill "$other_pid"
  xdotool windowactivate "$window" 2>/dev/null || true
  screen_to 1024x768
  expect_fullscreen 1024x768 "$manager: full screen, the screen changed back to 1024x768"
  screen_to 1280x1024
  expect_fullscreen 1280x1024 "$manager: full screen, the screen changed to 1280x1024"
  screen_to 1024x768
  expect_fullscreen 1024x768 "$manager: full screen at 1280x1024, the screen changed to 1024x768"
  screen_to 1024x600
  expect_fullscreen 1024x600 "$manager: full screen at 1024x768, the screen's height alone changed to 1024x600"

  kill -TERM "$game"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$manager: exit code $status"
done
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "under openbox, icewm, fluxbox and xfwm4 the window follows the screen's resolution: centred in the work area behind the player's window, or full screen fitted to the new size"
