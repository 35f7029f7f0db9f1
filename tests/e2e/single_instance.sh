#!/usr/bin/env bash
# One running copy per user: a second start exits 0 at once without a window of
# its own while the first keeps running; a termination signal ends the
# first without the exit question, with exit code 0.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
start_game
first=$!
wait_for "$draw_limit" has_visible_window "$title" "$first" || fail "the first copy shows no window"

start=$SECONDS
start_game
second=$!
wait_exit "$second" 10
[ "$status" -eq 0 ] || fail "the second copy exit code $status"
[ $((SECONDS - start)) -le 5 ] || fail "the second copy took $((SECONDS - start))s to hand over"
# The first copy may have said once that it found no audio output; any other
# entry came from the second.
entries() { grep -v '^[0-9/]* - [0-9:]* --' syslog.log 2>/dev/null || true; }
[ "$(entries | grep -vc 'No audio output')" -eq 0 ] && [ "$(entries | grep -c .)" -le 1 ] && [ ! -e error.log ] ||
  fail "the second copy wrote a log: $(entries)"

sleep 0.5
kill -0 "$first" || fail "the first copy ended when the second started"
wait_for 5 has_visible_window "$title" "$first" || fail "the first copy lost its window"

kill -TERM "$first"
wait_exit "$first" 10
[ "$status" -eq 0 ] || fail "the first copy exit code $status after a termination signal"
[ ! -e error.log ] || fail "error.log was written"
echo "second copy handed over; first ran on and closed cleanly"
