#!/usr/bin/env bash
# The board on the default data for a new player, filled by its random plan and
# started: pieces waiting in the spawn cells above the top row stay hidden (the
# cells' stencil), and once the pieces have fallen every cell shows one while
# nothing is drawn above the top row or on the frame around the grid.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
needs_pillow

cp -r "$src/data" data
# Until the data has its blocker and prize documents the board cannot be built
# without them; the first act of a new player plans neither kind.
for doc in blockers/blocker1 blockers/blocker2 blockers/blocker3 blockers/blocker4 prizes/prize1 prizes/prize2; do
  [ -e "data/game/board/items/$doc.xml" ] && continue
  mkdir -p "$(dirname "data/game/board/items/$doc.xml")"
  echo '<Blocker size="60,60"/>' >"data/game/board/items/$doc.xml"
done
start_probe board_probe
wait_for "$draw_limit" grep -qx held "$work/events" || fail "the pieces were not held: $(cat "$work/probe.err")"
# The frame is drawn with the first frame; the pieces are held for three seconds.
frame_shown() {
  [ "$(import -window "$window" -crop 1x1+172+300 +repage -depth 8 txt:- 2>/dev/null |
      grep -o '#[0-9A-F]\{6\}' | head -n1)" != "#000000" ]
}
wait_for 2 frame_shown || fail "the board frame was not drawn"
import -window "$window" "$work/held.png"
wait_for "$draw_limit" grep -qx settled "$work/events" || fail "the board did not fill: $(cat "$work/probe.err")"
# The last fall may reach the screen a frame after the probe saw it: look again until it shows.
settled_looks_right() {
  import -window "$window" "$work/settled.png" &&
    "$python" "$src/tests/e2e/support/check_board_fill.py" "$work/held.png" "$work/settled.png" >"$work/check.out" 2>&1
}
wait_for 30 settled_looks_right ||
  { cat "$work/check.out" >&2; cp "$work/held.png" "$work/settled.png" "${BOARD_FILL_SCREENSHOTS:-/dev/null}" 2>/dev/null || true
    fail "pieces show outside the cells"; }

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the held pieces stayed hidden above the grid and the filled board shows a piece in every cell"
