#!/usr/bin/env bash
# The possible-move tip ("Stuck?") keeps its arrows on the board when the piece
# it points at stands in the board's corner, in a window and in full screen
# (where the 800 x 600 picture is scaled between bars on a 1280 x 1024 screen).
#
# The level probe lays out the first level's board so that its only matching
# swap is the top-left piece with its right neighbour, and only the corner
# piece makes the line: the tip points at the corner piece once the board has
# stood quiet. The player has seen the level's other tips, so this one comes
# alone. The arrows' gold is read where a screenshot of the quiet board, taken
# before the tip, showed something else: it has to show beside the corner piece
# and nowhere outside the board's frame (the heart under the Menu button and the
# twinkling stars change too, but in other colours; the moves ring and the
# frame are gold, but stay as they were). The tip's panel is found on screen
# as the other tips' panels are. Last, a new player closes the level's
# round-start tip, and the possible-move tip still follows.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/points.bash"
e2e_setup "$@"
play_setup
start_window_manager
# The tip comes after twenty quiet seconds instead of ten: the quiet board is
# taken long before it, however slowly a loaded machine goes full screen.
sed -i 's/MoveHintPeriod="[0-9.]*"/MoveHintPeriod="20"/' data/game/board/board.xml
grep -q 'MoveHintPeriod="20"' data/game/board/board.xml || fail "no MoveHintPeriod in the board's layout"

# The striped board: no swap but the corner's lines anything up.
layout=$striped_layout
# The board's frame, the board's area that tips keep to: centred at 430,310 and
# 520 pixels square (game/board/board.xml), as x,y,w,h of the game's picture.
frame=170,50,520,520
# The corner cell (190..250 across, 70..130 down) with its neighbours to the
# right and below, where the arrows that point at it from the board stand.
beside=190,70,130,130
# The arrows' gold (tutorial/rect_arrow_*.png runs from #F5C44E to #D4971F).
gold="#ECB22D"

# Whether the colour $1 (#RRGGBB) is the frame's gold: red high, green below it, little blue.
is_gold() {
  (( 16#${1:1:2} > 200 && 16#${1:3:2} > 140 && 16#${1:3:2} < 16#${1:1:2} && 16#${1:5:2} < 130 ))
}
# Whether the window shows the board's frame where the window's size puts it:
# the gold of its left edge, halfway down.
frame_in_place() {
  local x y
  read -r x y < <(window_point 175 310)
  grab && is_gold "$(colour_in "$work/now.png" "$x" "$y")"
}

# $1: "window" or "full screen".
check_tip() {
  local mode=$1 shot=0 inside outside near frames=0
  # A new player each time: the last run's player left a save of its level.
  rm -rf "$XDG_DATA_HOME"
  start_probe level_probe -tips-seen -layout "$layout"
  # A window without the focus pauses its level.
  xdotool windowactivate "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window"
  xdotool mousemove 0 0
  if [ "$mode" = "full screen" ]; then
    local screen
    screen=$(screen_size)
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for "$draw_limit" size_is "$screen" || fail "$mode: Alt+Enter left the window at $(size)"
  fi
  wait_for "$draw_limit" grep -qx laid "$work/events" || fail "$mode: the board was not laid out: $(probe_events)"
  wait_for "$draw_limit" grep -q '^board ' "$work/events" ||
    fail "$mode: the laid board did not come to rest: $(probe_events)"
  grep -qx "board $layout" "$work/events" || fail "$mode: the board is not the layout: $(probe_events)"
  wait_for "$draw_limit" grep -qx counted "$work/events" || fail "$mode: the start count did not end: $(probe_events)"
  wait_for "$draw_limit" frame_in_place || fail "$mode: the board's frame is not where the window's size puts it"
  shot_named quiet
  ! grep -q '^stuck ' "$work/events" || fail "$mode: the tip came before the quiet board was taken: $(probe_events)"
  wait_for "$draw_limit" grep -q '^stuck ' "$work/events" || fail "$mode: no possible-move tip: $(probe_events)"
  ! grep '^stuck ' "$work/events" | grep -vqx 'stuck 0 0' ||
    fail "$mode: the tip points elsewhere than the corner: $(probe_events)"
  # The arrows fade in and bob: frames are read until the arrows beside the
  # corner piece have shown in four of them, each frame checked outside the frame.
  local deadline=$((SECONDS + draw_limit))
  while [ "$frames" -lt 4 ] && [ $SECONDS -lt $deadline ]; do
    shot=$((shot + 1))
    shot_named "tip$shot"
    # Inside and outside the frame, and inside the corner's neighbourhood: one read.
    read -r inside outside near < <(python3 "$play" new-ink "$work/quiet.png" "$work/tip$shot.png" "$frame" "$gold" "$beside")
    [ "$outside" -eq 0 ] ||
      { [ -z "${E2E_KEEP:-}" ] || cp "$work/tip$shot.png" "$E2E_KEEP/stuck_tip_outside.png"
        fail "$mode: $outside pixels of the arrows' gold outside the board's frame ($inside inside)"; }
    [ "$near" -lt 100 ] || frames=$((frames + 1))
  done
  [ "$frames" -ge 4 ] || fail "$mode: the arrows did not show beside the corner piece"
  # The helper that finds a tip's panel on screen finds this one too: two
  # lines on a panel without its OK button, over the board's top rows.
  wait_for "$draw_limit" tip_shows || { cp "$work/now.png" "$work/stuck-panel.png"
    fail "$mode: play.py tip finds no panel on the screen of the 'Stuck?' tip"; }
  echo "$mode: the tip's arrows point at the corner piece from the board, none outside its frame"
  close_and_confirm "$window" "$probe_pid"
  wait_exit "$probe_pid" 10
  [ "$status" -eq 0 ] || fail "$mode: exit code $status: $(cat "$work/probe.err")"
}

check_tip window
check_tip "full screen"

# A new player's first level: the round-start tip comes first, and once its OK
# has closed it the possible-move tip follows after the tips' pause and the
# board's quiet while, also when the game sleeps through both (nothing moves).
rm -rf "$XDG_DATA_HOME"
sed -i 's/MoveHintPeriod="[0-9.]*"/MoveHintPeriod="10"/' data/game/board/board.xml
start_probe level_probe -layout "$layout"
xdotool windowactivate "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
xdotool mousemove 0 0
wait_for "$draw_limit" grep -qx counted "$work/events" || fail "new player: the start count did not end: $(probe_events)"
wait_for "$draw_limit" tip_shows || fail "new player: no round-start tip"
! grep -q '^stuck ' "$work/events" || fail "new player: the possible-move tip came before the round-start tip"
read -r tx ok_y < <(tip_ok)
close_tip_at "$tx" "$ok_y"
closed_at=$SECONDS
# Ten quiet seconds after the three of the tips' pause, with room for a loaded machine.
wait_for 45 grep -q '^stuck ' "$work/events" ||
  fail "new player: no possible-move tip $((SECONDS - closed_at)) s after the round-start tip closed: $(probe_events)"
grep '^stuck ' "$work/events" | grep -qx 'stuck 0 0' || fail "new player: the tip points elsewhere: $(probe_events)"
echo "new player: the possible-move tip came $((SECONDS - closed_at)) s after the round-start tip's OK"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "new player: exit code $status: $(cat "$work/probe.err")"
