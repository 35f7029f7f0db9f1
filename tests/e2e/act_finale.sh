#!/usr/bin/env bash
# The end of an act on the default data: a player whose last level made the
# last stage of the first act enters the shop, which builds that stage, plays
# the finale and shows the element the second act brings; a player who made
# the last stage of the last act ends the story and the closing comics start.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

start_probe act_probe -act 0
wait_for 30 grep -qx "element 0" "$work/events" ||
  fail "no new element after the first act: '$(probe_events)' $(cat "$work/probe.err")"
grep -qx "story complete" "$work/events" && fail "the story ended after the first act"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"

: >"$work/events"
start_probe act_probe -act 3
wait_for 30 grep -qx comics "$work/events" ||
  fail "the closing comics never ran: '$(probe_events)' $(cat "$work/probe.err")"
grep -qx "story complete" "$work/events" || fail "the story is not complete: '$(probe_events)'"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the first act's finale brings its element; the last one's starts the closing comics"
