#!/usr/bin/env bash
# The level's start count on the real program: a click on a piece while the
# count runs selects nothing (no cursor ring shows around it), and the same
# click once the count has ended selects the piece. The count is slowed down
# in a copy of the default data, so that the clicks fall inside it on a
# loaded machine.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xdotool >/dev/null || fail "xdotool is missing"
play="$src/tests/e2e/support/play.py"

cp -r "$src/data" data
sed -i 's/TimePerNumber="[0-9.]*"/TimePerNumber="15"/' data/game/game.xml
grep -q 'TimePerNumber="15"' data/game/game.xml || fail "no TimePerNumber in the level's layout"
quiet_board
make_player Ada
start_game_window -data "$(data_arg "$work/data")"

logo="#F0B429"
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "$logo" ]' || fail "no logo"
click_at 400 300
wait_for "$draw_limit" eval '[ "$(centre_colour)" != "$logo" ] && region_settled 800x600+0+0' || fail "no menu after the logo"
play_past_story

# The piece in the board's lower left cell but one (the counter stands in the middle).
read -r px py < <(python3 -c '
import xml.etree.ElementTree as ET
b = ET.parse("data/game/board/board.xml").getroot()
x, y = (float(v) for v in b.get("position").split(","))
dx, dy = (float(v) for v in b.get("delta").split(","))
print(int(x - 3.5 * dx / 2), int(y + 2.5 * dy / 2))')
box="$((px - 30)),$((py - 30)),60,60"
white() { grab && python3 "$play" ink "$work/now.png" "$box" "#FFFFFF"; }
# The counter's number, gold over the board's middle.
counting() {
  grab && count_ink=$(python3 "$play" ink "$work/now.png" 370,270,60,60 "#C08010") &&
    awk -v a="$count_ink" 'BEGIN {exit !(a > 0.03)}'
}
# The piece has come to rest under the pointer (its eyes open on the hover).
at_rest() { grab && cp "$work/now.png" "$work/rest.png" && sleep 0.5 && grab &&
  awk -v a="$(python3 "$play" changed "$work/rest.png" "$work/now.png" "$box")" 'BEGIN {exit !(a < 0.02)}'; }
ringed() { awk -v a="$(white)" -v b="$base" 'BEGIN {exit !(a >= b + 0.03)}'; }

wait_for "$draw_limit" counting || fail "no start count over the level ($count_ink of its box is its colour)"
echo "the count's colour covers $count_ink of its box"
xdotool mousemove --window "$window" "$px" "$py"
wait_for "$draw_limit" at_rest || fail "the piece at $px,$py does not come to rest"
base=$(white)
click_at "$px" "$py"
if wait_for 3 ringed; then
  cp "$work/now.png" "$work/selected-in-count.png"
  fail "a click during the count selected the piece at $px,$py (white $(white), before $base)"
fi
counting || fail "the count ended before the check: slow it down further"

wait_for "$draw_limit" eval '! counting' || fail "the count does not end ($count_ink of its box is its colour)"
xdotool mousemove --window "$window" "$((px + 200))" "$py"
xdotool mousemove --window "$window" "$px" "$py"
wait_for "$draw_limit" at_rest || fail "the piece at $px,$py does not come to rest after the count"
base=$(white)
# The count's number may leave the screen a few frames before the board takes
# clicks on a busy machine: a click it refused is made again. A piece once
# selected shows its ring well within the wait, so no click undoes another.
selected=0
for attempt in 1 2 3; do
  click_at "$px" "$py"
  if wait_for 5 ringed; then selected=1; break; fi
done
[ "$selected" = 1 ] || fail "a click after the count did not select the piece (white $(white), before $base)"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
echo "a click during the count selected nothing; after it the same click selected the piece"
