#!/usr/bin/env bash
# The shop reached through a module switch on the default data, read back from
# the screen: a player in the second act sees the first pyramid complete, two
# stages of the second, no third, the medals of the colours won and the menu
# button.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

pixel() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
rgb() {
  local hex
  hex=$(pixel "$1" "$2")
  printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}
# The sandstone of the pyramids' blocks: warm, red well above blue.
is_stone() {
  local r g b
  read -r r g b < <(rgb "$1" "$2")
  [ "$r" -gt 150 ] && [ "$g" -gt 100 ] && [ "$r" -gt $((b + 60)) ]
}

start_probe shop_probe
wait_for "$draw_limit" grep -qx running "$work/events" || fail "the shop module never ran: $(cat "$work/probe.err")"
# The loader screen fades out after the switch.
wait_for 30 is_stone 120 455 || fail "no first course of the first pyramid: $(pixel 120 455)"
# The fade ends a few frames later: wait for the pyramids, then check in detail.
pyramids_drawn() { is_stone 120 407 && is_stone 310 431 && ! is_stone 310 407; }
wait_for 30 pyramids_drawn || true
for y in 455 431 407; do
  is_stone 120 $y || fail "the first pyramid is not complete at y $y: $(pixel 120 $y)"
done
for y in 455 431; do
  is_stone 310 $y || fail "no built stage of the second pyramid at y $y: $(pixel 310 $y)"
done
is_stone 310 407 && fail "a third stage of the second pyramid shows: $(pixel 310 407)"
is_stone 500 455 && fail "the third act's pyramid shows: $(pixel 500 455)"
# The first medal's violet square (it bobs by 4 pixels at most).
read -r r g b < <(rgb 150 90)
[ "$b" -gt 150 ] && [ "$b" -gt $((g + 60)) ] || fail "no violet medal at the first element: $r $g $b"
# The menu button's teal face, left of its caption where its layout puts it.
read -r mx my < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/shop/shop.xml" MenuButton)
read -r r g b < <(rgb "$((mx - 30))" "$((my + 10))")
[ "$g" -gt $((r + 30)) ] && [ "$b" -gt $((r + 30)) ] || fail "no menu button: $r $g $b"

# The shell asks whether to quit; Return answers yes.
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the shop shows the built stages of the player's acts, the won medals and the menu button"
