#!/usr/bin/env bash
# Without a display the start fails at once with a report that says so, instead
# of running unseen; a video driver chosen through SDL_VIDEODRIVER is taken as
# it is. A start short of open files says that the limit was reached, at every
# limit from none free up to what the start takes, and a start with enough
# runs. A start that failed leaves the next start with a display free to run.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
# A start at a low limit of open files that reached a sound back end could
# die inside it and leave its shared database locked (JACK's, in /dev/shm),
# and every later sound opening on the machine then waits on it: besides
# keeping them to OpenAL's silent back end, these starts get a /dev/shm of
# their own, gone with the script.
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
# A start under the limit $1 of open files, with $2 descriptors (5 to 9) held
# by the player's shell besides the three standard ones. It either runs (with
# $3 = runs) or fails at once, saying on stderr and in error.log (when a
# descriptor is left to write it) that the limit of open files was reached;
# with $3 = box it shows its fatal box and is left running.
# OpenAL is kept to its silent back end: a sound back end that dies at a low
# limit may leave a lock behind (JACK's, in /dev/shm) that every later sound
# opening on the machine waits on.
start_under_limit() {
  local limit=$1 held=$2 expect=${3:-refused} free=$(($1 - $2 - 3)) short
  rm -f error.log
  (
    # Only what the start is given here: descriptors this script inherited
    # (from ctest, or a timer around the run) would take the few left free.
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      [ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null || true
    done
    for ((fd = 5; fd < 5 + held; ++fd)); do eval "exec $fd</dev/null"; done
    ulimit -n "$limit"
    # No message box unless it is what is checked: a box would wait.
    if [ "$expect" = box ]; then
      ALSOFT_DRIVERS=null exec env -u CI "$exe" -data "$data"
    fi
    CI=1 ALSOFT_DRIVERS=null exec "$exe" -data "$data"
  ) 2>"$work/short.err" &
  short=$!
  pids+=($short)
  if [ "$expect" = box ]; then
    wait_for "$draw_limit" box_shown || fail "at most $limit open files ($free free): no box: $(head -c 300 "$work/short.err")"
    boxed=$short
    return
  fi
  wait_for "$draw_limit" shown_or_ended "$short" || fail "at most $limit open files ($free free): no window and no end"
  if [ "$expect" = runs ]; then
    process_ended "$short" && fail "at most $limit open files ($free free), the start failed: $(head -c 300 "$work/short.err")"
    kill -TERM "$short"
    wait_exit "$short" 10
    [ "$status" -eq 0 ] || fail "at most $limit open files ($free free): exit code $status after TERM"
    return
  fi
  wait_exit "$short" 10
  [ "$status" -ne 0 ] || fail "at most $limit open files ($free free): the failed start exits 0"
  grep -q "the limit of open files ($limit) is reached" "$work/short.err" \
    || fail "at most $limit open files ($free free), stderr does not name the limit: $(head -c 300 "$work/short.err")"
  if [ "$free" -ge 2 ]; then
    grep -q "the limit of open files ($limit) is reached" error.log \
      || fail "at most $limit open files ($free free), error.log does not name the limit: $(head -c 300 error.log 2>/dev/null)"
  fi
}
# From none free to nearly what the start takes; where the graphics driver's
# files could not be opened (16, or 20 with five held) most starts once ended
# in Xlib's own exit, without a word.
for limit in 8 9 10 12 14 16 18 20 22 24 26 30; do
  start_under_limit "$limit" 5
done
for limit in 9 12 14 16; do
  start_under_limit "$limit" 0
done
# Enough for the start and the files it opens while it runs.
start_under_limit 48 5 runs

start_game -data "$data"
wait_for "$draw_limit" has_visible_window "$title" "$!" || fail "the start with a display shows no window"

# The box of a start short of open files, on a 1024 x 768 screen: it stands
# whole on the screen, and it tells the player the failure's message and where
# the log is, which keeps the methods the failure went through. It once showed
# them in one line 1,367 pixels wide, its ends off the screen.
new_screen 1024x768
# SDL's box is found by its title in the window tree (xdotool misses it).
box_window() { xwininfo -root -tree 2>/dev/null | awk '/"Error": / {print $1; exit}'; }
box_shown() { [ -n "$(box_window)" ] && xwininfo -id "$(box_window)" 2>/dev/null | grep -q 'IsViewable'; }
box_gone() { [ -z "$(box_window)" ]; }
# "x y w h" of the box on the screen.
box_geometry() {
  xwininfo -id "$(box_window)" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}
start_under_limit 16 5 box
read -r bx by bw bh < <(box_geometry)
[ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le 1024 ] && [ $((by + bh)) -le 768 ] ||
  fail "the box at $bx,$by, $bw x $bh, does not stand whole on the 1024 x 768 screen"
import -window "$(box_window)" "$work/game-box.png"
grep -q '^cEngine::cEngine' error.log || fail "error.log does not keep the methods the failure went through: $(cat error.log)"
kill -TERM "$boxed"
wait_exit "$boxed" 10
wait_for 30 box_gone || fail "the box stays after the game ended"
# The box the player is to see for the failure's message (stderr's last line).
"$(dirname "$exe")/tests/fatal_box" "$(tail -n1 "$work/short.err")" ./error.log &
pids+=($!)
wait_for "$draw_limit" box_shown || fail "the box for the message alone does not show"
[ "$(box_geometry)" = "$bx $by $bw $bh" ] || fail "the game's box at $bx $by $bw $bh, the message's at $(box_geometry)"
import -window "$(box_window)" "$work/message-box.png"
differing=$(python3 "$src/tests/e2e/support/play.py" changed "$work/game-box.png" "$work/message-box.png" "0,0,$bw,$bh")
awk -v d="$differing" 'BEGIN {exit !(d == 0)}' || fail "the game's box is not the message's box ($differing of it differs): it shows more than the message"
echo "no display: a clear failure; a chosen driver runs; a start short of open files names the limit, in a box on the screen"
