#!/usr/bin/env bash
# A click the player begins in the shop is not taken by a tip that opens while
# it is underway. A new player with stars for an upgrade comes to the shop
# from the menu (under openbox, on a 1280 x 1024 screen): the welcome tip
# shows first; its OK closes it, and the player presses the white element's
# medal at once and holds the button past the tips' pause. The hint about what
# the stars buy could open while the press was underway (at the latest with
# the release, before the release reached the medal) and lock the shop's
# buttons, so the release was lost; now it waits for the click to end, the
# release opens the element's scroll, and the hint comes once the scroll has
# rolled up again. The welcome, the scroll and the hint (also on the whole
# screen) are kept in shop_tip_click/ beside the test. Then, in the calendar's
# act, its announcement and its place's tip say which stars raise it.
#
# The tips' pause is made the longest the game takes (10 s, not its 3 s): on
# a busy machine the screenshots that find the welcome gone may take 3 s, and
# a hint that opened before the press would rightly take it.
set -euo pipefail
out="$(pwd)/shop_tip_click"
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/story_progress.bash"
source "$(dirname "$0")/support/tip_text.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"
play_setup
start_window_manager
make_player Ann
pause=10
sed -i "s/ ShowDelay=\"[0-9.]*\"/ ShowDelay=\"$pause\"/" data/tutorial/tutorial.xml
grep -q " ShowDelay=\"$pause\"" data/tutorial/tutorial.xml || fail "no ShowDelay in the tutorial's document"
# Past the opening story (Play leads to the shop), with stars for an upgrade
# of each of the first elements, and no tip seen yet.
props() {
  printf '<?xml version="1.0"?>\n<Props Player="Ann">\n'
  printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />\n'
  printf '<prop Name="pi_Stars" Val="500" Type="ULong" />\n'
  for colour in 1 2 4; do
    printf '<prop Name="iu_ItemAvailable_%s_0" Val="1" Type="Bool" />\n' "$colour"
    printf '<prop Name="iu_ItemUpgraded_%s_0" Val="1" Type="Bool" />\n' "$colour"
  done
  printf '</Props>\n'
}
props >"$XDG_DATA_HOME/Vesperquarry/profiles/00000001.xml"
chmod 600 "$XDG_DATA_HOME/Vesperquarry/profiles/00000001.xml"

# The tip shown now closed by its OK button.
close_shop_tip() {
  local tx ok_y
  read -r tx ok_y < <(tip_ok "$src/data/tutorial/selecttipshop.xml")
  close_tip_at "$tx" "$ok_y"
}

xdotool mousemove 1 1
start_to_main_menu
read -r px py < <("$python" "$play" at data/mainmenu/mainmenu.xml PlayButton)
click_at "$px" "$py"
wait_for "$draw_limit" tip_shows || fail "no welcome tip in the shop"
cp "$work/now.png" "$out/welcome.png"

# The scroll's parchment over a good part of the window (in the last grab).
parchment_now() { awk -v a="$("$python" "$play" ink "$work/now.png" 0,0,800,600 "#F3E2B8")" 'BEGIN {exit !(a >= 0.15)}'; }
is_parchment() { grab && parchment_now; }
read -r mx my < <("$python" "$play" at data/shop/shop.xml Element2Button)
close_shop_tip
# The grab that found the welcome gone.
parchment_now && fail "a parchment shows before any click on an element"
xdotool mousemove --window "$window" "$mx" "$my"
xdotool mousedown 1
# Held well past the tips' pause. A hint that opened takes the shop's buttons
# and stays until its OK: a look every second or two finds it as surely as
# screenshots back to back, which would take a core from the game meanwhile.
tip_shows_after_a_second() { nap 1; tip_shows; }
if wait_for $((pause + 6)) tip_shows_after_a_second; then
  cp "$work/now.png" "$out/tip-under-press.png"
  xdotool mouseup 1
  fail "the upgrade hint opened while the press on the white medal was held"
fi
xdotool mouseup 1
if ! wait_for "$draw_limit" is_parchment; then
  cp "$work/now.png" "$out/after-release.png"
  fail "the release on the white medal did not open its scroll"
fi
cp "$work/now.png" "$out/scroll.png"

# Back rolls the scroll up; the hint about the stars comes now, its arrow on
# the last element the stars upgrade.
read -r bx by < <("$python" "$play" at data/shop/scroll.xml BackButton)
click_at "$bx" "$by"
wait_for "$draw_limit" tip_shows || fail "no upgrade hint after the scroll rolled up"
cp "$work/now.png" "$out/hint.png"
import -window root "$out/hint-screen.png" 2>/dev/null || true
close_shop_tip

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"

# The calendar's act. The third act's last stage made, 20 stars earned toward
# the next and 800 to spend: the shop builds the pyramid's last course and
# brings the sixth element; once its panel is closed it announces the
# calendar's act, whose stones rise with the stars won in levels. A click on
# the calendar's place says how many more: the act's stages' needs less the 20
# earned, whatever the stars held. Both tips are kept here too.
write_progress 2 4 3 20 800 "0 1 2 3 4"
missing=$(sed -n '/<Act3 /,/<\/Act3>/s/.*needStars="\([0-9]*\)".*/\1/p' data/balance.xml | awk '{s += $1} END {print s - 20}')
[ "$missing" -gt 0 ] || fail "no stars needed by the calendar's act in the balance"
start_to_main_menu
read -r px py < <("$python" "$play" at data/mainmenu/mainmenu.xml PlayButton)
click_at "$px" "$py"
# The sixth element's panel, closed by its OK (its teal button, beside the caption).
read -r ox oy < <("$python" "$play" at data/shop/unlockelementpanel.xml NoButton)
wait_for 60 eval 'is_teal "$(colour_in_window "$((ox - 50))" "$((oy + 6))")"' ||
  { grab; cp "$work/now.png" "$out/failed.png"; fail "no panel brings the sixth element"; }
click_at "$ox" "$oy"
wait_for $((pause + 20)) tip_shows || { cp "$work/now.png" "$out/failed.png"; fail "no tip announces the calendar's act"; }
cp "$work/now.png" "$out/calendar-act.png"
tip_reads "in levels" || fail "the calendar's act tip does not say that the stars are won in levels"
close_shop_tip
read -r cx cy < <("$python" "$play" at data/shop/shop.xml CalendarPlaceButton)
click_at "$cx" "$cy"
wait_for "$draw_limit" tip_shows || { cp "$work/now.png" "$out/failed.png"; fail "no tip after a click on the calendar's place"; }
cp "$work/now.png" "$out/calendar-place.png"
tip_reads "win $missing more" || fail "the calendar's place does not say that $missing more stars are to be won"
close_shop_tip
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing in the calendar's act"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "a press held on a medal through the tips' pause opened its scroll on release; the hint came after;" \
  "the calendar's tips speak of the $missing stars still to win in levels"
