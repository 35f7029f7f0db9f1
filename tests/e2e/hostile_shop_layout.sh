#!/usr/bin/env bash
# A shop layout or its character damaged in the user folder: every number of
# shop/shop.xml or of shop/enemy.xml (but the Visible and Enable switches) set
# to nothing, below nothing, no number or far too many. The shop still builds
# the act's last stage, the character cheers and the shop goes on to the new
# element within seconds, and closes on request with no error.log.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

shop="$XDG_DATA_HOME/Vesperquarry/shop"
mkdir -p "$shop"
# document | an attribute every damaged copy must show damaged
for document in "shop.xml|Gravity" "enemy.xml|anim_length"; do
  name=${document%|*}
  attribute=${document#*|}
  for number in 0 -1 nan 4000000000; do
    rm -f "$shop"/*.xml
    python3 "$src/tests/e2e/support/damaged.py" "$src/data/shop/$name" "$number" >"$shop/$name"
    grep -q "$attribute=\"$number\"" "$shop/$name" || fail "$name was not damaged with $number"
    rm -f error.log
    : >"$work/events"
    start_probe act_probe -act 0
    wait_for 30 grep -qx "element 0" "$work/events" ||
      fail "$name at $number: the shop never reached the new element: '$(probe_events)' $(cat "$work/probe.err")"
    close_and_confirm "$window" "$probe_pid"
    wait_exit "$probe_pid" 10
    [ "$status" -eq 0 ] || fail "$name at $number: exit code $status after closing: $(cat "$work/probe.err")"
    [ ! -e error.log ] || fail "$name at $number: error.log was written: $(cat error.log)"
  done
done
echo "a shop layout or character with every number damaged still builds the last stage and shows the new element"
