#!/usr/bin/env bash
# Building a house in the shop on the default data: with every first house
# built and stars to spend (the welcome and the upgrade tip closed first), a
# monument's build button opens the house question, Escape puts it away
# unanswered, Enter (its default answer, as Yes) pays the price (the stars
# counter changes) and the monument appears where nothing stood. A house without a price says on hover what it
# waits for. The houses offered at first, the tips, and the shop before and
# after the monument, are kept in shop_houses/ beside the test.
set -euo pipefail
out="$(pwd)/shop_houses"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"

# The monument's white roof (the first one is of colour 1, pearl white).
is_roof() {
  local r g b
  read -r r g b < <(rgb_in_window 200 300)
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]
}
# The stars counter's corner of the screen, as a checksum of its pixels.
counter() { region_sum 110x28+0+38; }
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool click --window "$window" 1
}

xdotool mousemove 1 1
# Before any is built the shop offers its houses along the top, each colour
# under a roof of its own: the first violet, the second white.
roofs_shown() {
  local r g b
  read -r r g b < <(rgb_in_window 70 198)
  [ "$b" -gt 180 ] && [ "$r" -gt 110 ] && [ "$g" -lt 130 ] || return 1
  read -r r g b < <(rgb_in_window 170 200)
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]
}
# A user folder of its own: the shop keeps its offer in the player's profile.
export XDG_DATA_HOME="$work/appdata-offered"
start_probe shop_probe
wait_for 15 grep -qx running "$work/events" || fail "the shop module never ran: $(cat "$work/probe.err")"
wait_for 20 roofs_shown || fail "the first houses' roofs are not violet and white: $(colour_in_window 70 198) $(colour_in_window 170 200)"
# A new player's first visit, with nothing earned to build, is welcomed; the
# welcome is put away before the offer is kept.
close_shop_tips 10
import -window "$window" "$out/offered.png" 2>/dev/null || true

# A house without a price says on hover what it waits for, in the shop's tip
# below it: the green house waits for the white one (its picture in the tip),
# the red one for its piece. The tip's place comes from the layout.
ink_in() {
  import -window "$window" "$work/tip.png" 2>/dev/null &&
    python3 "$src/tests/e2e/support/play.py" ink "$work/tip.png" "$1" "$2"
}
at_least() { awk -v a="$(ink_in "$1" "$2")" -v b="$3" 'BEGIN {exit !(a >= b)}'; }
IFS=, read -r _ tip_dy < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/shop.xml" HouseTooltip Offset)
IFS=, read -r tip_w tip_h < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/shop.xml" HouseTooltip size)
IFS=, read -r tip_x0 _ < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/shop.xml" HouseTooltip position)
IFS=, read -r pic_x _ < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/shop.xml" HouseTooltip/Picture position)
for house in 5 9; do
  IFS=, read -r hx hy < <(python3 "$src/tests/e2e/support/play.py" attr "$src/data/shop/shop.xml" "Houses/House$house" position)
  tx=$(( hx < tip_w / 2 + 4 ? tip_w / 2 + 4 : (hx > 800 - tip_w / 2 - 4 ? 800 - tip_w / 2 - 4 : hx) ))
  ty=$((hy + tip_dy))
  tip_box="$((tx - tip_w / 2 + 10)),$((ty - tip_h / 2 + 8)),$((tip_w - 20)),$((tip_h - 16))"
  xdotool mousemove --window "$window" 1 1
  at_least "$tip_box" "#FFFFFF" 0.02 && fail "white words below house $house before it is hovered: $(ink_in "$tip_box" "#FFFFFF")"
  xdotool mousemove --window "$window" "$hx" "$hy"
  wait_for 10 at_least "$tip_box" "#FFFFFF" 0.03 ||
    { cp "$work/tip.png" "$out/tip-failed.png"; fail "house $house says nothing on hover: $(ink_in "$tip_box" "#FFFFFF") of $tip_box white"; }
  cp "$work/tip.png" "$out/tip-house$house.png"
  if [ "$house" = 5 ]; then
    # The white house's pearl roof in the tip's picture, right of the words.
    pic_box="$((tx + pic_x - tip_x0 - 16)),$((ty - 24)),32,20"
    at_least "$pic_box" "#E6E2DC" 0.1 ||
      fail "the tip of house 5 does not show the white house: $(ink_in "$pic_box" "#E6E2DC") of $pic_box pearl"
  fi
done
xdotool mousemove --window "$window" 1 1
wait_for 10 eval '! at_least "$tip_box" "#FFFFFF" 0.02' || fail "the tip stays after the pointer left"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing the first shop: $(cat "$work/probe.err")"
export XDG_DATA_HOME="$work/appdata"

start_probe shop_probe -houses
wait_for 15 grep -qx running "$work/events" || fail "the shop module never ran: $(cat "$work/probe.err")"
# The counter counts up to the player's stars; wait until it stands still.
wait_for 30 region_settled 110x28+0+38 || fail "the stars counter did not come to rest"
# The shop welcomes the new player, then, with stars for an upgrade, says so,
# its other buttons locked until each tip's OK.
close_shop_tips 10
before=$(counter)
is_roof && fail "the monument shows before it is built: $(colour_in_window 200 300)"
import -window "$window" "$work/before.png" 2>/dev/null || true

# The build button under the first monument opens the house question; Escape
# puts it away unanswered (nothing is paid), and Enter, its default answer, pays.
panel_up() { import -window "$window" "$work/panel.png" 2>/dev/null && is_teal "$(colour_in_window 280 335)"; }
# On a loaded machine the shop may still hold its buttons for a moment: the
# button is clicked again until the question is up.
for attempt in 1 2 3; do
  click_at 200 374
  wait_for 10 panel_up && break
done
panel_up || fail "no house question after the build button: $(colour_in_window 280 335)"
cp "$work/panel.png" "$out/panel.png"
xdotool key --window "$window" Escape
wait_for 10 eval '! panel_up' || fail "Escape does not put the house question away"
sleep 0.5
[ "$(counter)" = "$before" ] || fail "the stars counter changed on Escape"
is_roof && fail "Escape built the monument"
click_at 200 374
wait_for 10 panel_up || fail "no house question the second time"
xdotool key --window "$window" Return
# Each colour has a roof of its own shape: the monument's place changes where
# nothing stood.
built() {
  import -window "$window" "$work/now.png" 2>/dev/null &&
    awk -v a="$(python3 "$src/tests/e2e/support/play.py" changed "$work/before.png" "$work/now.png" 160,250,80,80)" \
      'BEGIN {exit !(a > 0.2)}'
}
wait_for 10 built || { cp "$work/now.png" /tmp/shop_houses_failed.png; fail "no monument after paying"; }
# Built, it stands for good: a selected one would blink away.
for _ in 1 2 3 4 5; do
  sleep 0.3
  built || fail "the monument does not stay"
done
[ "$(counter)" != "$before" ] || fail "the stars counter did not change"
import -window "$window" "$work/after.png" 2>/dev/null || true
cp "$work/before.png" "$out/before.png" 2>/dev/null || true
cp "$work/after.png" "$out/after.png" 2>/dev/null || true

# The photo shows what the player has built where it stands, on the quarry's
# backdrop scaled into the frame (0.6 about 400,275): the pearl monument at
# 200,300 of the shop stands at 280,275 of the photo, where the bare backdrop
# has nothing white.
photo_box=262,250,36,40
pearl_in_photo() { at_least "$photo_box" "#E6E2DC" 0.05; }
click_at 215 545
wait_for 10 pearl_in_photo || { cp "$work/tip.png" "$out/photo-failed.png"; fail "the photo does not show the built monument: $(ink_in "$photo_box" "#E6E2DC")"; }
cp "$work/tip.png" "$out/photo.png"
xdotool key --window "$window" Escape
shop_back() {
  import -window "$window" "$work/now.png" 2>/dev/null &&
    awk -v a="$(python3 "$src/tests/e2e/support/play.py" changed "$work/after.png" "$work/now.png" 160,250,80,80)" \
      'BEGIN {exit !(a < 0.2)}'
}
wait_for 10 shop_back || fail "Escape does not put the photo away"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the house question closes on Escape and pays on Enter: a monument bought with stars appears, the stars counter changes, and the photo shows it"
