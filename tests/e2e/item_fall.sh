#!/usr/bin/env bash
# The shipped pieces on a grid of board cells fall through the empty cells
# below them and come to rest in the bottom row, each drawn over its own shadow
# pixel for pixel as its pictures compose, with the cells above left empty.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
needs_pillow

start_probe item_probe
wait_for "$draw_limit" grep -qx settled "$work/events" || fail "the pieces did not come to rest: $(cat "$work/probe.err")"
# The resting pieces may reach the screen a frame after the probe saw them: look again until they show.
items_look_right() {
  import -window "$window" "$work/screen.png" &&
    PYTHONPATH="$src/tests/e2e/support" "$python" "$src/tests/e2e/support/check_items.py" "$work/screen.png" \
      "$work/data" >"$work/check.out" 2>&1
}
wait_for 30 items_look_right ||
  { cat "$work/check.out" >&2; cp "$work/screen.png" "${ITEM_SCREENSHOT:-/dev/null}" 2>/dev/null || true; fail "the pieces do not rest as drawn"; }
[ -z "${ITEM_SCREENSHOT:-}" ] || cp "$work/screen.png" "$ITEM_SCREENSHOT"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the six pieces fell to the bottom row and rest there over their shadows"
