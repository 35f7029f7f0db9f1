#!/usr/bin/env bash
# The menu's screens in a real window: the credits show the build's version and
# Escape returns to the main menu; the achievements screen shows a gold row for
# a taken achievement and a grey one, its medal locked, for the others; a player one gold game
# short of the achievement gets its popup after a gold finish.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

is_black() { [ "$(rgb_in_window "$1" "$2")" = "0 0 0" ]; }
not_black() { ! is_black "$1" "$2"; }
region() { region_sum "$3x$4+$1+$2"; }
stop_probe() {
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
}

# Credits: the panel covers (140, 300); Escape hides it and asks for the main menu.
start_probe menu_screens_probe -screen credits
grep -qx "version Version 1.0" "$work/events" || fail "version line: $(probe_events)"
wait_for "$draw_limit" not_black 140 300 ||
  fail "the credits' panel is not on screen"
xdotool windowfocus --sync "$window" key Escape
expect_events "version Version 1.0 menu"
wait_for "$draw_limit" is_black 140 300 || fail "the credits stayed on screen after Escape: $(rgb_in_window 140 300)"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
stop_probe
echo "credits: version 1.0 shown, Escape went back to the main menu"

# Achievements: two taken (the first two rows), the rest closed.
start_probe menu_screens_probe -screen achievements
grep -qx "panels 11" "$work/events" || fail "panels: $(probe_events)"
gold_or_grey() {
  local r g b
  read -r r g b <<<"$(rgb_in_window "$1" "$2")"
  if [ "$r" -gt $((b + 60)) ]; then echo gold; elif [ $((r - b)) -lt 30 ] && [ $((b - r)) -lt 30 ] && [ "$r" -gt 60 ]; then echo grey; else echo "other($r,$g,$b)"; fi
}
# The rows may not be drawn yet when the probe says it is ready: wait for them,
# as long as a slow two-core machine may take to load and draw the screen.
rows_drawn() { [ "$(gold_or_grey 164 142)" = gold ] && [ "$(gold_or_grey 164 322)" = grey ]; }
if ! wait_for "$draw_limit" rows_drawn; then
  first=$(gold_or_grey 164 142)
  third=$(gold_or_grey 164 322)
  [ "$first" = gold ] || fail "the first row's trim is $first, expected gold"
  fail "the third row's trim is $third, expected grey"
fi
# Every row shows its own medal; one not earned yet shows it greyed under a
# gold padlock at its lower left (the rows' medals stand at x 204, rows 90
# pixels apart from the first at y 142).
padlock() {
  import -window "$window" "$work/rows.png" 2>/dev/null &&
    python3 "$src/tests/e2e/support/play.py" ink "$work/rows.png" "178,$(($1 + 6)),20,18" "#F0B429"
}
locked() { awk -v a="$(padlock "$1")" 'BEGIN {exit !(a >= 0.1)}'; }
wait_for 10 locked 322 || fail "the third row's medal is not shown locked: $(padlock 322) of its padlock's place is gold"
! locked 142 || fail "the first row's medal, earned, is shown locked"
# The second row's description takes two lines (rows 90 pixels apart, the
# frame's inner rim 38 below the row's middle): its second line ends clear of
# the rim, and the eight pixel rows above the rim stay free of its white.
white_in() { python3 "$src/tests/e2e/support/play.py" ink "$work/rows.png" "$1" "#FFFFFF"; }
awk -v a="$(white_in 248,250,372,11)" 'BEGIN {exit !(a >= 0.02)}' ||
  fail "the second row's second line is not where it was looked for: $(white_in 248,250,372,11) of it white"
awk -v a="$(white_in 248,262,372,8)" 'BEGIN {exit !(a == 0)}' ||
  fail "the second row's description runs down to its frame: $(white_in 248,262,372,8) of the band above the rim is white"
stop_probe
echo "achievements: taken rows gold, the others grey with their medals locked"

# The popup after a gold finish: the strip at the top of the window changes.
rm -f "$work/events"
start_probe menu_screens_probe -screen gold
before=$(region 220 20 360 70)
xdotool windowfocus --sync "$window" key g
expect_events "gold popup shown"
strip_changed() { [ "$(region 220 20 360 70)" != "$before" ]; }
wait_for "$draw_limit" strip_changed || fail "the popup did not show at the top of the window"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
stop_probe
echo "gold finish: the achievement popup came"
