#!/usr/bin/env bash
# A press that closes a tip does nothing else: the round-start tip's OK button
# stands over a piece of the board, and clicking it closes the tip without
# selecting that piece (the selection shows the cursor's white corners around
# the piece's cell).
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
python=/usr/bin/python3
"$python" -c "import PIL" || fail "Pillow is missing (scripts/install-deps.sh)"
play="$src/tests/e2e/support/play.py"

cp -r "$src/data" data
# No possible-move hint during the check: only the round-start tip shows.
sed -i 's/MoveHintPeriod="[0-9.]*"/MoveHintPeriod="600"/' data/game/board/board.xml
grep -q 'MoveHintPeriod="600"' data/game/board/board.xml || fail "no MoveHintPeriod in the board's layout"
make_player Ada
at() { "$python" "$play" at "data/$1" "$2"; }
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
click_on() {
  local x y
  read -r x y < <(at "$1" "$2")
  click_at "$x" "$y"
}
grab() { import -window "$window" "$work/now.png" 2>/dev/null; }
colour_in_window() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
tip_now() { grab && "$python" "$play" tip "$work/now.png" data/tutorial/tip_ground.png; }
tip_shows() { [ -n "$(tip_now)" ]; }
tip_gone() { [ -z "$(tip_now)" ]; }
differs() {
  awk -v a="$(grab && "$python" "$play" changed "$1" "$work/now.png" "$2")" -v b="$3" 'BEGIN {exit !(a >= b)}'
}

title=$(window_title)
start_game -data "$(data_arg "$work/data")"
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"

# The logo skipped by a click; the menu's Play (clicked until the screen
# changes: a click in the menu's fade-in may go unheard) starts the story.
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "#F0B429" ]' || fail "no logo: the centre is $(centre_colour)"
click_at 400 300
read -r px py < <(at mainmenu/mainmenu.xml PlayButton)
wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the logo"
grab
cp "$work/now.png" "$work/menu.png"
for attempt in 1 2 3 4 5; do
  click_at "$px" "$py"
  wait_for 4 differs "$work/menu.png" 0,0,800,600 0.15 && break
done
wait_for "$draw_limit" eval 'grab && story_in "$work/now.png"' || fail "no story after Play"
click_on comics/comics.xml SkipButton

wait_for 90 tip_shows || fail "no round-start tip in the first level"
read -r tx tbottom < <(tip_now)
read -r _ gy < <(at tutorial/selectarrowtip.xml TipTextGround)
IFS=, read -r _ gh < <("$python" "$play" attr data/tutorial/selectarrowtip.xml TipTextGround size)
read -r _ oy < <(at tutorial/selectarrowtip.xml OkButton)
ok_y=$((tbottom - (gy + gh / 2 - oy)))

# The cell under the button: the board's cells are 60 apart, centred on its position.
IFS=, read -r bx by < <("$python" -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().get("position"))' data/game/board/board.xml)
cell_x=$(( bx - 210 + ( (tx - (bx - 240)) / 60 ) * 60 ))
cell_y=$(( by - 210 + ( (ok_y - (by - 240)) / 60 ) * 60 ))
[ "$cell_x" -ge $((bx - 210)) ] && [ "$cell_x" -le $((bx + 210)) ] && [ "$cell_y" -ge $((by - 210)) ] &&
  [ "$cell_y" -le $((by + 210)) ] || fail "the tip's OK button at $tx,$ok_y is not over the board"
# Share of the cursor's white in the four corners of that cell.
corners_white() {
  local total=0 dx dy share
  for dx in -29 15; do
    for dy in -29 15; do
      share=$("$python" "$play" ink "$work/now.png" "$((cell_x + dx)),$((cell_y + dy)),14,14" "#FFFFFF")
      total=$(awk -v a="$total" -v b="$share" 'BEGIN {print a + b}')
    done
  done
  echo "$total"
}
selected() { grab && awk -v s="$(corners_white)" 'BEGIN {exit !(s > 0.2)}'; }

for attempt in 1 2 3 4 5; do
  xdotool mousemove --window "$window" "$((tx - 40))" "$((ok_y - 40))"
  sleep 0.3
  click_at "$tx" "$ok_y"
  wait_for 5 tip_gone && break
done
tip_gone || fail "the tip's OK button at $tx,$ok_y did not close it"
# The selection would show at once; a second look lets a late one show too.
sleep 1
if selected; then
  cp "$work/now.png" "${E2E_KEEP:-$work}/tip_close.png" 2>/dev/null || true
  fail "closing the tip with its OK at $tx,$ok_y also selected the piece at $cell_x,$cell_y"
fi

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "the round-start tip's OK over the piece at $cell_x,$cell_y closed the tip and selected nothing"
