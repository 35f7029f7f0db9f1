#!/usr/bin/env bash
# A shop layout damaged in the user folder: every number of shop/shop.xml (but
# the Visible and Enable switches) set to nothing, below nothing, no number or
# far too many. The shop still builds the act's last stage, goes on to the new
# element within seconds and closes on request with no error.log.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

shop="$XDG_DATA_HOME/Vesperquarry/shop"
mkdir -p "$shop"
# Prints the layout with every number of each all-number attribute replaced by $2.
damaged() {
  python3 - "$1" "$2" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
def one(m):
    if m.group(1) in ("Visible", "Enable"):
        return m.group(0)
    return m.group(1) + '="' + re.sub(r"-?[0-9.]+", sys.argv[2], m.group(2)) + '"'
sys.stdout.write(re.sub(r'([A-Za-z_]+)="(-?[0-9.]+(?:,-?[0-9.]+)*)"', one, text))
EOF
}

for number in 0 -1 nan 4000000000; do
  damaged "$src/data/shop/shop.xml" "$number" >"$shop/shop.xml"
  grep -q "Gravity=\"$number\"" "$shop/shop.xml" || fail "the layout was not damaged with $number"
  rm -f error.log
  : >"$work/events"
  start_probe act_probe -act 0
  wait_for 30 grep -qx "element 0" "$work/events" ||
    fail "numbers at $number: the shop never reached the new element: '$(probe_events)' $(cat "$work/probe.err")"
  close_and_confirm "$window" "$probe_pid"
  wait_exit "$probe_pid" 10
  [ "$status" -eq 0 ] || fail "numbers at $number: exit code $status after closing: $(cat "$work/probe.err")"
  [ ! -e error.log ] || fail "numbers at $number: error.log was written: $(cat error.log)"
done
echo "a shop layout with every number damaged still builds the last stage and shows the new element"
