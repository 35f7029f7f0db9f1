#!/usr/bin/env bash
# A screen whose resolution changes under the game (RandR, as a display
# settings tool does it) under openbox, the main menu read on the screen each
# time: a window is put back centred inside the work area of the new screen;
# on a screen that cannot hold it, it goes full screen; full screen is fitted
# again to each new size, the picture where the clicks go.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xrandr >/dev/null || fail "xrandr is not installed (scripts/install-deps.sh)"
menu_points

# The screen's output, given the modes the test switches between.
output=$(xrandr | awk '/ connected/ {print $1; exit}')
[ -n "$output" ] || fail "the screen tells no output: $(xrandr)"
for mode in 1024x768 800x600; do
  xrandr --newmode "$mode" 0 "${mode%x*}" 0 0 0 "${mode#*x}" 0 0 0 2>/dev/null || true
  xrandr --addmode "$output" "$mode" || fail "no mode $mode: $(xrandr)"
done
screen_is() { [ "$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')" = "$1" ]; }
screen_to() {
  xrandr --output "$output" --mode "$1" || fail "the screen did not change to $1"
  wait_for 10 screen_is "$1" || fail "the screen is $(xdpyinfo | grep dimensions), not $1"
}
fullscreen_at() { [ "$(client)" = "0 0 ${1%x*} ${1#*x}" ]; }
expect_fullscreen() {
  wait_for "$draw_limit" fullscreen_at "$1" || fail "$2: full screen at $(client), not over $1"
  wait_for "$draw_limit" menu_in_place || fail "$2: the picture is not where the clicks go ($(client))"
}

start_window_manager openbox
make_player Ada
start_game_window
xdotool mousemove 0 0
expect_placed "1280x1024 at the start"

screen_to 1024x768
expect_placed "the screen changed to 1024x768"
screen_to 800x600
expect_fullscreen 800x600 "the screen changed to 800x600, which cannot hold the window"
screen_to 1024x768
expect_fullscreen 1024x768 "full screen, the screen changed back to 1024x768"

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "the window follows the screen's resolution: centred in the work area, or full screen fitted to the new size"
