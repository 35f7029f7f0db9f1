#!/usr/bin/env bash
# The fatal report's message box goes away with the game: a termination signal
# while it is open ends the game and leaves no box on the screen, and so does a
# kill, which the game cannot answer.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
[ -n "${DISPLAY:-}" ] || fail "no display for the message box"

mkdir -p empty
env -u CI "$exe" -data "$(data_arg "$work/empty")" &
game=$!
pids+=($game)
box_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Error": '; }
wait_for "$draw_limit" box_shown || fail "the fatal report shows no message box"
kill -0 "$game" || fail "the game ended while its box was open"

kill -TERM "$game"
wait_exit "$game" 10
[ "$status" -ne 0 ] || fail "a fatal failure ended with exit code 0"
box_gone() { ! box_shown; }
wait_for 30 box_gone || fail "the message box stays after the game ended"
grep -q "constants.xml" error.log || fail "error.log does not hold the failure"

env -u CI "$exe" -data "$(data_arg "$work/empty")" &
game=$!
pids+=($game)
wait_for "$draw_limit" box_shown || fail "the second start shows no message box"
kill -KILL "$game"
wait_for 30 box_gone || fail "the message box outlives the killed game"
echo "the message box goes with the game, whether it ends or is killed"
