#!/usr/bin/env bash
# The upgrade scroll from the shop on the default data: a click on the first
# element flies its medal up and the scroll unrolls its parchment; Back rolls
# it up, the medal flies home and the element opens the scroll again. Then,
# with stars in the profile, Buy on the second level's medal spends stars and
# puts a gem into its first socket, and a step that waits for houses writes
# "Build first:" legibly on the parchment, its build buttons with the pictures
# of the houses they stand for (that scroll is kept in shop_upgrade/ beside the
# test).
set -euo pipefail
out="$(pwd)/shop_upgrade"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"

# The parchment's warm paper in the middle of the scroll: light, red above blue.
is_parchment() {
  local hex r g b
  hex=$(colour_in_window 200 400)
  r=$((0x${hex:1:2})) g=$((0x${hex:3:2})) b=$((0x${hex:5:2}))
  [ "$r" -gt 190 ] && [ "$g" -gt 160 ] && [ "$r" -gt $((b + 40)) ]
}
no_parchment() { ! is_parchment; }
# The first element's violet medal (it bobs by 4 pixels at most).
medal_home() {
  local hex r g b
  hex=$(colour_in_window 150 90)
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
wait_for 30 medal_home || fail "no violet medal at the first element: $(colour_in_window 150 90)"
no_parchment || fail "a parchment shows before any click: $(colour_in_window 200 400)"
# The new player's welcome comes first.
close_shop_tips 10
before=$(colour_in_window 200 400)

click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the scroll did not open after a click on the first element: $(colour_in_window 200 400)"
[ "$(colour_in_window 200 400)" != "$before" ] || fail "the screen did not change"

click_at 210 450
wait_for "$draw_limit" no_parchment || fail "Back did not roll the scroll up: $(colour_in_window 200 400)"
wait_for "$draw_limit" medal_home || fail "the first element did not come back: $(colour_in_window 150 90)"

click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the element did not react again after the scroll closed: $(colour_in_window 200 400)"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"

# The stars counter's corner of the screen, as a checksum of its pixels.
counter() { region_sum 110x28+0+38; }
# A violet gem in the first socket of the second level's medal.
is_gem() {
  local hex r g b
  hex=$(colour_in_window 374 263)
  r=$((0x${hex:1:2})) g=$((0x${hex:3:2})) b=$((0x${hex:5:2}))
  [ "$b" -gt 150 ] && [ "$b" -gt $((g + 40)) ]
}
xdotool mousemove 1 1
start_probe shop_probe -houses
wait_for "$draw_limit" grep -qx running "$work/events" || fail "the shop module never ran again: $(cat "$work/probe.err")"
# The counter counts up to the player's stars; the shop welcomes the new
# player and, with stars for an upgrade, says so, its other buttons locked
# until each tip's OK.
wait_for 30 region_settled 110x28+0+38 || fail "the stars counter did not come to rest"
close_shop_tips 10
click_at 150 90
wait_for "$draw_limit" is_parchment || fail "the scroll did not open with stars: $(colour_in_window 200 400)"
sleep 2
is_gem && fail "a gem shows before the purchase: $(colour_in_window 374 263)"
before=$(counter)
click_at 400 212
sleep 0.5
click_at 560 400
wait_for "$draw_limit" is_gem || fail "no gem after Buy: $(colour_in_window 374 263)"
wait_for "$draw_limit" test "$(counter)" != "$before" || fail "the stars counter did not change"

# The white element's first level: its next step after the one bought here
# waits for its monuments: "Build first:" is written in the parchment's brown
# ink, not in white on the cream, and stands inside the parchment beside its
# badges. (The scroll opens at the cheaper opening of level 1: level 0's medal
# is chosen first.)
click_at 210 436
wait_for "$draw_limit" no_parchment || fail "Back did not roll the scroll up: $(colour_in_window 200 400)"
sleep 2
click_at 250 90
wait_for "$draw_limit" is_parchment || fail "the white element did not open the scroll: $(colour_in_window 200 400)"
sleep 2
click_at 250 212
sleep 0.5
click_at 560 394
read -r lx ly < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/shop/scroll.xml" BuildButtonText)
label_box="$((lx - 55)),$((ly - 10)),110,20"
ink() {
  import -window "$window" "$work/scroll.png" 2>/dev/null &&
    python3 "$src/tests/e2e/support/play.py" ink "$work/scroll.png" "$label_box" "$1"
}
brown_label() { awk -v a="$(ink "#5A3A16")" 'BEGIN {exit !(a >= 0.05)}'; }
wait_for 20 brown_label ||
  fail "\"Build first:\" is not written in brown at $label_box: $(ink "#5A3A16") brown, $(ink "#FFFFFF") white"
awk -v a="$(ink "#FFFFFF")" 'BEGIN {exit !(a < 0.01)}' || fail "\"Build first:\" is written in white: $(ink "#FFFFFF")"
# Its first build button names a house the shop shows: the white monument's
# picture, its pearl roof, stands on the button before the number (the price
# tag lays the picture, the number and the star out side by side, centred on
# the button, so the picture takes the button's left half).
IFS=, read -r bx by < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/scroll.xml" Lock buttonsPosition)
IFS=, read -r bw bh < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/scroll.xml" ButtonBuildProto size)
IFS=, read -r pw ph < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/scroll.xml" HousePicture size)
roof_box="$((bx - bw / 2)),$((by - ph / 2)),$((bw / 2)),$((ph * 2 / 5))"
pearl() { awk -v a="$(python3 "$src/tests/e2e/support/play.py" ink "$work/scroll.png" "$roof_box" "#E6E2DC")" 'BEGIN {exit !(a >= 0.1)}'; }
cp "$work/scroll.png" "$out/waits-for-houses.png"
pearl || fail "the first build button shows no white house: $(python3 "$src/tests/e2e/support/play.py" ink "$work/scroll.png" "$roof_box" "#E6E2DC") of $roof_box pearl"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "an element opens the scroll, Back rolls it up, the element opens it again, Buy spends stars for a gem, and a step that waits for houses says so in brown, naming the houses by their pictures"
