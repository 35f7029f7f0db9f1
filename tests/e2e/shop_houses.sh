#!/usr/bin/env bash
# Building a house in the shop on the default data, by pointer: with every
# first house built and stars to spend (the upgrade tip closed first), a monument's build button opens the
# house panel, Yes pays its price (the stars counter changes) and the monument
# appears where nothing stood.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

command -v xdotool >/dev/null || fail "xdotool is missing"
pixel() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
rgb() {
  local hex
  hex=$(pixel "$1" "$2")
  printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}
# The monument's white roof (the first one is of colour 1, pearl white).
is_roof() {
  local r g b
  read -r r g b < <(rgb 200 300)
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]
}
# The stars counter's corner of the screen, as a checksum of its pixels.
counter() { region_sum 120x40+30+540; }
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click --window "$window" 1
}

xdotool mousemove 1 1
start_probe shop_probe -houses
wait_for 15 grep -qx running "$work/events" || fail "the shop module never ran: $(cat "$work/probe.err")"
# The counter counts up to the player's stars; wait until it stands still.
wait_for 30 region_settled 120x40+30+540 || fail "the stars counter did not come to rest"
# With stars for an upgrade the shop first says so, its other buttons locked
# until the tip's OK.
click_at 280 240
sleep 1
before=$(counter)
is_roof && fail "the monument shows before it is built: $(pixel 200 300)"
import -window "$window" "$work/before.png" 2>/dev/null || true

# The build button under the first monument, then Yes on the panel.
click_at 200 374
sleep 0.5
import -window "$window" "$work/panel.png" 2>/dev/null || true
click_at 330 335
wait_for 10 is_roof || fail "no monument after paying: $(pixel 200 300)"
# Built, it stands for good: a selected one would blink away.
for _ in 1 2 3 4 5; do
  sleep 0.3
  is_roof || fail "the monument does not stay: $(pixel 200 300)"
done
[ "$(counter)" != "$before" ] || fail "the stars counter did not change"
import -window "$window" "$work/after.png" 2>/dev/null || true

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "a monument bought with stars appears and the stars counter changes"
