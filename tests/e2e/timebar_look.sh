#!/usr/bin/env bash
# The level's time bar from the shipped layout, read back from the screen: at 15
# with medal times 5, 10 and 20 the gold ring is half full (the right half, from
# twelve o'clock clockwise) over the full silver ring, and the flare sits on the
# rim at six o'clock, where the gold fill ends.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

is_gold() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$r" -gt 180 ] && [ "$g" -gt 110 ] && [ "$b" -lt 110 ] && [ "$r" -gt $((b + 100)) ]
}
is_silver() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$r" -gt 140 ] && [ "$b" -gt 140 ] && [ $((r - b)) -lt 40 ] && [ $((b - r)) -lt 40 ]
}

start_probe hud_probe -panel time
# The bar's centre is (90, 100); the rings' band runs from radius 44 to 62 of 64.
wait_for 30 is_gold 143 100 || fail "no gold ring at three o'clock: $(rgb_in_window 143 100)"
# The rest of the rings may come a frame later: wait for them, then check in detail.
rings_drawn() { is_gold 127 137 && is_silver 37 100 && is_silver 53 63; }
wait_for 30 rings_drawn || true
is_gold 127 137 || fail "no gold ring at half past four: $(rgb_in_window 127 137)"
is_silver 37 100 || fail "no silver ring at nine o'clock: $(rgb_in_window 37 100)"
is_silver 53 63 || fail "no silver ring at half past ten: $(rgb_in_window 53 63)"
is_gold 37 100 && fail "gold past the half at nine o'clock"
read -r _ x y < <(grep '^flare ' "$work/events")
[ "$x" = "90.0" ] && [ "$y" = "156.0" ] || fail "the flare is at ($x, $y), not on the rim at six o'clock"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the time bar shows the gold ring half full over the silver one, the flare where the gold ends"
