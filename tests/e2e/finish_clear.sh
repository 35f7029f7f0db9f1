#!/usr/bin/env bash
# A won level's board leaves before the finish panel opens: from the moment the
# panel shows until it has come to rest, no pixel of its title plate has the
# colour of a piece. Before the swap the label above the moves ring says what
# its number counts ("Moves for 3 suns", in the gold ring's colour); meanwhile
# the moves left turn into score, and the label says so (each of its letters
# read back from the screen). The level is won by the first matching swap (its goal
# lowered to one point in a copy of the default data), and the board's slide
# out is slowed down, so that a panel opened while the board still leaves
# would have the pieces drawn over its title in many screenshots.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
play_setup
sed -i 's/winScores="[0-9]*"/winScores="1"/g' data/balance.xml
sed -i 's/ShowingTime="[0-9.]*"/ShowingTime="3"/' data/game/board/board.xml
grep -q 'ShowingTime="3"' data/game/board/board.xml || fail "no ShowingTime in the board's layout"
quiet_board
# No piece is locked or bound: each one takes a click.
sed -i 's/\(locked\|binded[12]\|blocked\)Probability="[0-9.]*"/\1Probability="0"/g' data/balance.xml

start_probe level_probe
seen() { grep -qx "$1" "$work/events"; }
wait_for "$draw_limit" seen counted || fail "the start count does not end: $(probe_events)"
wait_for "$draw_limit" eval 'grep -q "^board " "$work/events"' || fail "the board does not fill: $(probe_events)"
# A new player's round-start tip holds the board until its OK closes it.
wait_for "$draw_limit" tip_shows || fail "no round-start tip: $(probe_events)"
read -r tx ty < <(tip_ok)
close_tip_at "$tx" "$ty"
# Whether every letter of $1 shows in the label's place ("-" marks one not found).
label_reads() {
  grab && ! python3 "$play" letters "$work/now.png" 0,0,220,30 "$1" "$work/data/fonts/body.fnt" | tr ' ' '\n' | grep -qx -- -
}
# The level opens in the gold ring's zone: the label says what its number counts,
# in the ring's gold.
wait_for "$draw_limit" label_reads "Moves for 3 suns" ||
  fail "the moves ring's label does not read 'Moves for 3 suns' at the start: $(python3 "$play" letters "$work/now.png" 0,0,220,30 "Moves for 3 suns" "$work/data/fonts/body.fnt")"
# The letters' bodies only: the bar's frame begins below them.
gold_ink=$(python3 "$play" ink "$work/now.png" 0,4,220,16 "#FFE49A")
plain_ink=$(python3 "$play" ink "$work/now.png" 0,4,220,16 "#D8C8FF")
awk -v g="$gold_ink" -v p="$plain_ink" 'BEGIN {exit !(g > 0.01 && g > 4 * p)}' ||
  fail "the label is not in the gold ring's colour (share of #FFE49A $gold_ink, of #D8C8FF $plain_ink)"
cp "$work/now.png" "$work/start-label.png"
read -r x1 y1 x2 y2 c1 r1 _ < <(python3 "$play" move-in "$(grep -m1 '^board ' "$work/events" | cut -d' ' -f2)" data/game/board/board.xml)
[ -n "${y2:-}" ] || fail "no matching swap on the board: $(probe_events)"
# The first piece is clicked until the board has selected it (the count's
# last frame may still hold a click), then its neighbour.
for attempt in 1 2 3; do
  click_at "$x1" "$y1"
  wait_for 10 seen "selected $c1 $r1" && break
done
seen "selected $c1 $r1" || fail "the piece at $x1,$y1 was not selected: $(probe_events)"
click_at "$x2" "$y2"
wait_for "$draw_limit" seen scoring || fail "the won level's moves do not turn into score: $(probe_events)"
wait_for "$draw_limit" label_reads "Moves to score" ||
  fail "the moves ring's label does not read 'Moves to score' while the moves turn into score: $(python3 "$play" letters "$work/now.png" 0,0,220,30 "Moves to score" "$work/data/fonts/body.fnt")"
wait_for "$draw_limit" seen panel || fail "no finish panel after the winning swap: $(probe_events)"

# The title plate (ui/title_plate_wide.png at 400,105, 480 x 84) within its rim.
plate=170,70,460,70
# The main tones of the pieces that the panel shows nowhere (the pearl and
# yellow pieces come near its gold and white words).
pieces="#9354D8 #46B83C #2A86E6 #E8452A"
# The first of them with any ink in the title plate of the screenshot $1, read
# in one go.
piece_ink() {
  # shellcheck disable=SC2086
  python3 "$play" ink "$1" "$plate" $pieces |
    awk -v colours="$pieces" '{split(colours, c, " "); for (i = 1; i <= NF; i++) if ($i > 0) {print c[i]; found = 1; exit}}
      END {exit !found}'
}
# Screenshots from the panel's opening until its title plate is still.
shots=0
plate_still() {
  shots=$((shots + 1))
  grab
  cp "$work/now.png" "$work/shot$shots.png"
  if found=$(piece_ink "$work/shot$shots.png"); then
    fail "a piece's colour $found is drawn over the finish panel's title (screenshot $shots of the panel)"
  fi
  [ $shots -gt 1 ] &&
    awk -v a="$(python3 "$play" changed "$work/shot$((shots - 1)).png" "$work/shot$shots.png" "$plate")" 'BEGIN {exit !(a == 0)}'
}
wait_for "$draw_limit" plate_still || fail "the finish panel's title does not come to rest"
python3 "$play" ink "$work/now.png" "$plate" "#FFE49A" | awk '{exit !($1 >= 0.03)}' ||
  fail "the finish panel's title is not written on its plate"

close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "no piece's colour over the finish panel's title in $shots screenshots from its opening to its rest"
