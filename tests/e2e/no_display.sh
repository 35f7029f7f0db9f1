#!/usr/bin/env bash
# Without a display the start fails at once with a report that says so, instead
# of running unseen; a video driver chosen through SDL_VIDEODRIVER is taken as
# it is. A start that failed leaves the next start with a display free to run.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

data=$(data_arg "$src/data")
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" -data "$data" &
pids+=($!)
wait_exit $! 15
[ "$status" -ne 0 ] || fail "a start without a display exits 0"
grep -q "No display to show the window on" error.log || fail "error.log does not name the missing display"

rm -f error.log
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$exe" -data "$data" &
chosen=$!
pids+=($chosen)
sleep 2
kill -0 "$chosen" 2>/dev/null || fail "a chosen video driver was refused"
kill -TERM "$chosen"
wait_exit "$chosen" 10
[ ! -e error.log ] || fail "the chosen driver's run wrote error.log"

title=$(window_title)
start_game -data "$data"
wait_for "$draw_limit" has_visible_window "$title" "$!" || fail "the start with a display shows no window"
echo "no display: a clear failure; a chosen driver runs"
