#!/usr/bin/env bash
# A window covered by another and uncovered shows its picture again, whether the
# game runs or is paused because another window took the focus. The display has
# no compositor, so the uncovered part keeps the other window's pixels until the
# game draws it again; and a still screen presents nothing new by itself, so the
# repaint has to come from the window system's request.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
start_window_manager

title=$(window_title)
start_game
game=$!
wait_for 20 has_visible_window "$title" "$game" || fail "no window"
window=$(visible_window "$title" "$game")
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))

# The colour on the screen (not in the window: what a player sees) as #RRGGBB.
centre_is() { [ "$(screen_colour "$cx" "$cy")" = "$1" ]; }
centre_is_not() {
  local colour
  colour=$(screen_colour "$cx" "$cy")
  [ -n "$colour" ] && [ "$colour" != "$1" ]
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
not_focused() { ! focused "$1"; }

wait_for 30 centre_is_not "#000000" || fail "the game shows nothing"

cover_and_uncover() {
  local cover
  # The interpreter itself, not the shell function that wraps it: a function in
  # the background runs in a subshell, and ending that subshell would leave the
  # covering window on the screen.
  /usr/bin/python3 "$src/tests/e2e/support/xcover.py" $((cx - 100)) $((cy - 100)) 200 200 >"$work/cover.out" &
  cover=$!
  pids+=("$cover")
  # A loaded machine may take many seconds to start the interpreter.
  wait_for 120 grep -q covered "$work/cover.out" || fail "$1: the covering window was not made"
  wait_for 20 centre_is "#FF00FF" || fail "$1: the covering window did not show"
  kill -TERM "$cover"
  wait "$cover" || true
  wait_for 30 centre_is_not "#FF00FF" || fail "$1: the uncovered window keeps the other window's pixels"
}

xdotool windowactivate "$window" 2>/dev/null || true
wait_for 10 focused "$window" || fail "the game's window did not take the focus"
cover_and_uncover "running"

# Another program's window, away from the game's, takes the focus: the game pauses.
xmessage -geometry +0+0 "elsewhere" &
pids+=($!)
wait_for 10 not_focused "$window" || fail "the other window did not take the focus"
cover_and_uncover "paused"

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
echo "a covered and uncovered window repaints, running and paused"
