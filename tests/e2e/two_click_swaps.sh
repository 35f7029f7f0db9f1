#!/usr/bin/env bash
# Every click of a swap by two clicks answers, as a player gives it (the
# pointer comes, a short hold, the release), in an 800 x 600 window and in full
# screen, where the picture is scaled between bars: also when the second click
# lands on pieces still under way in a swap of their own. A press on a piece
# that had not yet settled was dropped: the first piece stayed selected and
# the second click did nothing. The Menu button answers each click with the
# pause menu, right after the start count ends and right after a swap while
# its pieces move, and the pause menu's Resume, lit under the pointer, answers
# too; so do the clicks that follow as soon as the board, which slides back
# after it and takes no click on the way, shows in its place again.
#
# The level probe lays out the striped board, on which no swap but the
# corner's matches: every swap goes out and comes back, and the probe tells
# each one begun ("swap C R C2 R2", the piece that began it first) and each
# piece selected.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/points.bash"
e2e_setup "$@"
play_setup
quiet_board
start_window_manager
layout=$striped_layout
read -r menu_x menu_y < <(python3 "$play" at data/game/game.xml MenuBtn)
read -r resume_x resume_y < <(python3 "$play" at data/game/gamemenu.xml ResumeButton)

# A click at the screen point $1,$2 as a player's hand gives it.
hand_click() {
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.06
  xdotool mouseup 1
}
# The same at the point $1,$2 of the game's picture.
player_click() {
  local x y
  read -r x y < <(screen_point "$1" "$2")
  hand_click "$x" "$y"
}
# The centre of the board's cell $1,$2 (cells of 60 pixels from 190,70).
click_cell() { player_click $((220 + 60 * $1)) $((100 + 60 * $2)); }
# Clicks the cells "C,R" given, one right after the other: their screen
# points are found first.
click_cells() {
  local cell points=()
  for cell in "$@"; do
    points+=("$(screen_point $((220 + 60 * ${cell%,*})) $((100 + 60 * ${cell#*,})))")
  done
  for cell in "${points[@]}"; do
    hand_click ${cell% *} ${cell#* }
  done
}
# Whether the board answered a click after the event $1: a swap begun or a
# piece selected.
answered_after() { awk -v after="$1" '$0 == after {seen = 1; next} seen && /^(swap|selected) / {ok = 1} END {exit !ok}' "$work/events"; }
events_count() { grep -cx "$1" "$work/events" || true; }
# Waits for one more event $2 than the count $1 taken before.
expect_another() {
  want_count=$1 want_event=$2
  wait_for "$draw_limit" eval '[ "$(events_count "$want_event")" -gt "$want_count" ]'
}

# The Menu clicked once; the pause menu must open. Then Resume, once it shows
# its hover look under the pointer, clicked once; play must go on.
pause_and_resume() {
  local what=$1 before box rest x y
  before=$(events_count paused)
  player_click "$menu_x" "$menu_y"
  expect_another "$before" paused || fail "$mode, $what: the Menu click opened no pause menu: $(probe_events)"
  read -r x y < <(window_point "$resume_x" "$resume_y")
  box="60x20+$((x - 30))+$((y - 10))"
  xdotool mousemove --window "$window" "$x" "$((y + 90))"
  wait_for "$draw_limit" region_settled "$box" || fail "$mode, $what: the pause menu does not come to rest"
  rest=$(region_sum "$box")
  xdotool mousemove --window "$window" "$x" "$y"
  wait_for "$draw_limit" eval '[ "$(region_sum "$box")" != "$rest" ]' ||
    fail "$mode, $what: Resume shows no hover look under the pointer"
  before=$(events_count playing)
  player_click "$resume_x" "$resume_y"
  expect_another "$before" playing || fail "$mode, $what: a click on the lit Resume did not resume: $(probe_events)"
}

# The share of the board's lower edge (its frame below the last row, where no
# piece, eye or hint cloud reaches) that differs between the shot board_before
# and the window now. One pixel up or down changes a tenth of it.
board_change() {
  local x y right bottom
  read -r x y < <(window_point 190 551)
  read -r right bottom < <(window_point 670 567)
  grab && python3 "$play" changed "$work/board_before.png" "$work/now.png" "$x,$y,$((right - x)),$((bottom - y))"
}
# Whether the board shows in its place again, its edge as before the pause.
board_back() { awk -v a="$(board_change)" 'BEGIN {exit !(a < 0.01)}'; }

# $1: "window" or "full screen".
check_clicks() {
  mode=$1
  rm -rf "$XDG_DATA_HOME"
  start_probe level_probe -tips-seen -layout "$layout"
  xdotool windowactivate "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window"
  if [ "$mode" = "full screen" ]; then
    local screen
    screen=$(screen_size)
    xdotool key alt+Return
    wait_for "$draw_limit" size_is "$screen" || fail "$mode: Alt+Enter left the window at $(size)"
  fi
  wait_for "$draw_limit" grep -qx laid "$work/events" || fail "$mode: the board was not laid out: $(probe_events)"
  wait_for "$draw_limit" grep -qx counted "$work/events" || fail "$mode: the start count did not end: $(probe_events)"
  # In full screen the Menu is clicked as the count ends. The board slides
  # back after the Resume and takes no click until it stands in its place:
  # the swaps follow as soon as it shows there, as it stood before the pause.
  if [ "$mode" = "full screen" ]; then
    shot_named board_before
    pause_and_resume "right after the count"
    wait_for "$draw_limit" board_back ||
      fail "$mode: after the Resume the board did not come back to its place: $(board_change) of it differs"
  fi

  # Each round, four clicks in a row: B and its right neighbour D, which swap,
  # go out and come back; A, below B; then B's cell while the swap is still
  # under way. The last click answers whichever piece it lands on once that
  # one stands: B swaps with A, or D, not A's neighbour, becomes the selection.
  local round c r
  for round in 1,1 4,1 1,4 4,4; do
    c=${round%,*}
    r=${round#*,}
    click_cells "$c,$r" "$((c + 1)),$r" "$c,$((r + 1))" "$c,$r"
    wait_for "$draw_limit" grep -qx "swap $c $r $((c + 1)) $r" "$work/events" ||
      fail "$mode: the swap of cells $c,$r and $((c + 1)),$r did not begin: $(probe_events)"
    wait_for "$draw_limit" grep -qx "selected $c $((r + 1))" "$work/events" ||
      fail "$mode: the click on cell $c,$((r + 1)) did not select it: $(probe_events)"
    wait_for "$draw_limit" answered_after "selected $c $((r + 1))" ||
      fail "$mode: the click on cell $c,$r while its pieces come back from a swap was lost: $(probe_events)"
  done
  echo "$mode: every click of 4 swaps by two clicks answered, 4 of them on pieces under way"

  # The Menu right after a swap's second click, its pieces under way.
  click_cell 2 6
  click_cell 3 6
  pause_and_resume "while a swap moves"
  echo "$mode: the Menu and Resume answered each click"
  close_and_confirm "$window" "$probe_pid"
  wait_exit "$probe_pid" 10
  [ "$status" -eq 0 ] || fail "$mode: exit code $status: $(cat "$work/probe.err")"
}

check_clicks window
check_clicks "full screen"
