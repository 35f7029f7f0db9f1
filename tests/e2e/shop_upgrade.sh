#!/usr/bin/env bash
# The upgrade scroll from the shop on the default data: a click on the first
# element flies its medal up and the scroll unrolls its parchment; Back rolls
# it up, the medal flies home and the element opens the scroll again. Then,
# with stars in the profile, Buy on the second level's medal spends stars and
# puts a gem into its first socket.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

pixel() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The parchment's warm paper in the middle of the scroll: light, red above blue.
is_parchment() {
  local hex r g b
  hex=$(pixel 200 400)
  r=$((0x${hex:1:2})) g=$((0x${hex:3:2})) b=$((0x${hex:5:2}))
  [ "$r" -gt 190 ] && [ "$g" -gt 160 ] && [ "$r" -gt $((b + 40)) ]
}
no_parchment() { ! is_parchment; }
# The first element's violet medal (it bobs by 4 pixels at most).
medal_home() {
  local hex r g b
  hex=$(pixel 150 90)
  r=$((0x${hex:1:2})) g=$((0x${hex:3:2})) b=$((0x${hex:5:2}))
  [ "$b" -gt 150 ] && [ "$b" -gt $((g + 60)) ]
}
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click --window "$window" 1
}

start_probe shop_probe
wait_for "$draw_limit" grep -qx running "$work/events" || fail "the shop module never ran: $(cat "$work/probe.err")"
wait_for 30 medal_home || fail "no violet medal at the first element: $(pixel 150 90)"
no_parchment || fail "a parchment shows before any click: $(pixel 200 400)"
before=$(pixel 200 400)

click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the scroll did not open after a click on the first element: $(pixel 200 400)"
[ "$(pixel 200 400)" != "$before" ] || fail "the screen did not change"

click_at 210 450
wait_for "$draw_limit" no_parchment || fail "Back did not roll the scroll up: $(pixel 200 400)"
wait_for "$draw_limit" medal_home || fail "the first element did not come back: $(pixel 150 90)"

click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the element did not react again after the scroll closed: $(pixel 200 400)"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"

# The stars counter's corner of the screen, as a checksum of its pixels.
counter() { region_sum 120x40+30+540; }
# A violet gem in the first socket of the second level's medal.
is_gem() {
  local hex r g b
  hex=$(pixel 374 263)
  r=$((0x${hex:1:2})) g=$((0x${hex:3:2})) b=$((0x${hex:5:2}))
  [ "$b" -gt 150 ] && [ "$b" -gt $((g + 40)) ]
}
xdotool mousemove 1 1
start_probe shop_probe -houses
wait_for "$draw_limit" grep -qx running "$work/events" || fail "the shop module never ran again: $(cat "$work/probe.err")"
# The counter counts up to the player's stars; with stars for an upgrade the
# shop first says so, its other buttons locked until the tip's OK.
wait_for 30 region_settled 120x40+30+540 || fail "the stars counter did not come to rest"
click_at 280 240
sleep 1
click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the scroll did not open with stars: $(pixel 200 400)"
sleep 2
is_gem && fail "a gem shows before the purchase: $(pixel 374 263)"
before=$(counter)
click_at 400 212
sleep 0.5
click_at 560 400
wait_for "$draw_limit" is_gem || fail "no gem after Buy: $(pixel 374 263)"
wait_for "$draw_limit" test "$(counter)" != "$before" || fail "the stars counter did not change"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "an element opens the scroll, Back rolls it up, the element opens it again, and Buy spends stars for a gem"
