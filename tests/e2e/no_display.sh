#!/usr/bin/env bash
# Without a display the start fails at once with a report that says so, instead
# of running unseen; a video driver chosen through SDL_VIDEODRIVER is taken as
# it is. A start short of open files says so, never that there is no display. A
# start that failed leaves the next start with a display free to run.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
# A start at a low limit of open files can die inside a sound back end and
# leave its shared database locked (JACK's, in /dev/shm), and every later
# sound opening on the machine then waits on it: these starts get a /dev/shm
# of their own, gone with the script.
mount -t tmpfs -o size=64m,mode=1777 tmpfs /dev/shm || { echo "FAIL: no private /dev/shm" >&2; exit 1; }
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
shown_or_ended() { has_visible_window "$title" "$1" || process_ended "$1"; }
# The player's shell may hold descriptors of its own, which leave the game
# fewer: with five held, each limit in this range fails somewhere in the start
# (the logs, the sound, the display's connection) or runs.
for limit in $(seq 17 26); do
  rm -f error.log
  (
    exec 5</dev/null 6</dev/null 7</dev/null 8</dev/null 9</dev/null
    ulimit -n "$limit"
    # No message box: the report is what is checked, and a box would wait.
    CI=1 exec "$exe" -data "$data"
  ) &
  short=$!
  pids+=($short)
  wait_for "$draw_limit" shown_or_ended "$short" || fail "at most $limit open files: no window and no end"
  kill -TERM "$short" 2>/dev/null || true
  wait_exit "$short" 10
  ! grep -qs "No display to show the window on" error.log \
    || fail "at most $limit open files, the start says there is no display: $(head -c 300 error.log)"
done

start_game -data "$data"
wait_for "$draw_limit" has_visible_window "$title" "$!" || fail "the start with a display shows no window"
echo "no display: a clear failure; a chosen driver runs; a start short of open files says so"
