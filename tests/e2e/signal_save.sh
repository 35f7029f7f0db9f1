#!/usr/bin/env bash
# A level ended from outside keeps its moves: a termination (TERM), an
# interrupt (INT) and the hang-up of a closed terminal (HUP), sent in a level
# after a swap, each end the game with exit code 0 and the level's save
# written as the board stands, as a quit does. A hang-up once ended the game
# at once with 129, the level's save the copy from before. A display lost in a
# level (its X server ended) ends the game at once, but after the level's save.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
play_setup
quiet_board
layout=$striped_layout
save_path() { find "$XDG_DATA_HOME" -name '*.save' | head -n1; }
# The board a save holds, a colour digit per cell as the probe prints it.
saved_board() {
  "$python" - "$src/tests/e2e/support" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import play
rows, cols, cells = play.read_board(sys.argv[2])
print("".join(str(cells[r][c][0]) for r in range(rows) for c in range(cols)))
PY
}

# Starts the level on the striped board for a new player and makes its one
# matching swap; returns once the board has come to rest after it. $1 names
# the row. Sets before: the level's save on disk now, if any, copied aside.
level_after_a_swap() {
  rm -rf "$XDG_DATA_HOME" "$work/events" "$work/before.save"
  # A shell without job control starts its background programs deaf to
  # interrupts; a terminal's program hears them.
  set -m
  start_probe level_probe -tips-seen -layout "$layout"
  set +m
  grep -q '^SigIgn:[[:space:]]*0*$' "/proc/$probe_pid/status" ||
    fail "$1: the probe ignores signals: $(grep SigIgn "/proc/$probe_pid/status")"
  xdotool windowactivate "$window" 2>/dev/null || true
  xdotool windowfocus --sync "$window"
  wait_for "$draw_limit" grep -qx counted "$work/events" || fail "$1: the start count did not end: $(probe_events)"
  read -r x1 y1 x2 y2 c1 r1 _ < <(python3 "$play" move-in "$layout" data/game/board/board.xml)
  # The first piece is clicked until the board has selected it, then its
  # neighbour: the swap and its match change about 2 % of the board.
  for attempt in 1 2 3; do
    click_at "$x1" "$y1"
    wait_for 10 grep -qx "selected $c1 $r1" "$work/events" && break
  done
  grep -qx "selected $c1 $r1" "$work/events" || fail "$1: the piece at $x1,$y1 was not selected: $(probe_events)"
  shot_named selected
  click_at "$x2" "$y2"
  wait_for "$draw_limit" differs "$work/selected.png" 190,70,480,480 0.01 || fail "$1: the swap changed nothing"
  wait_for "$draw_limit" board_still || fail "$1: the board did not come to rest after the swap"
  before=$(save_path)
  [ -z "$before" ] || cp "$before" "$work/before.save"
}

# The level's save holds the board after the swap; $1 names the row.
level_saved() {
  local save
  save=$(save_path)
  [ -n "$save" ] || fail "$1: no level save was written"
  [ -z "$before" ] || ! cmp -s "$save" "$work/before.save" || fail "$1: the level's save is the copy from before"
  [ "$(saved_board "$save")" != "$layout" ] || fail "$1: the level's save holds the board from before the swap"
}

for signal in TERM INT HUP; do
  level_after_a_swap "$signal"
  kill "-$signal" "$probe_pid"
  wait_exit "$probe_pid" 10
  [ "$status" -eq 0 ] || fail "$signal: exit code $status: $(tail -n 3 "$work/probe.err")"
  level_saved "$signal"
  echo "$signal: exit code 0, the level saved after its swap"
done

# The display lost (its X server ended) in a level: Xlib ends the game at
# once, but the level is saved first.
[ -n "$xvfb_pid" ] || { echo "lost display: not checked, the display is shared"; exit 0; }
level_after_a_swap "lost display"
kill -TERM "$xvfb_pid"
wait_exit "$probe_pid" 10
[ "$status" -ne 0 ] || fail "lost display: exit code 0"
grep -q "The connection to the display is lost" syslog.log || fail "lost display: syslog.log says nothing of it"
level_saved "lost display"
echo "lost display: exit code $status, the level saved after its swap"
