#!/usr/bin/env bash
# A new player's first level shows the round-start tip over the board: its
# panel, the frame around the cell and the arrows at the frame's sides change
# the screen there. The OK button closes it, and the next level does not show
# it again.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

# The region of the tip: the text panel and the highlighted cell below it.
region() {
  import -window "$window" -crop 440x280+180+200 +repage -depth 8 "$1" 2>/dev/null
}

start_probe tip_probe
# A window without the focus pauses its frames.
xdotool windowfocus --sync "$window"
wait_for "$draw_limit" grep -qx shown "$work/events" || fail "no tip in the first level: $(probe_events)"
read -r _ ok_x ok_y < <(grep '^ok ' "$work/events")
sleep 1
region "$work/with_tip.png"

# The Enter of Alt+Enter is the full-screen switch's alone: the tip stays open.
windowed=$(size)
xdotool windowfocus --sync "$window" key alt+Return
wait_for "$draw_limit" size_is "$(screen_size)" || fail "Alt+Enter left the window at $(size)"
xdotool windowfocus --sync "$window" key alt+Return
wait_for "$draw_limit" size_is "$windowed" || fail "Alt+Enter again left the window at $(size), not $windowed"
! grep -qx closed "$work/events" || fail "Alt+Enter closed the tip: $(probe_events)"

# The button takes a click once the pointer's hover has reached it; a slow
# machine may need a few frames for that, so the click is repeated until the tip
# has closed (a click after that lands on the board).
click_ok() {
  xdotool mousemove --window "$window" "$ok_x" "$ok_y"
  sleep 0.5
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  wait_for 2 grep -qx closed "$work/events"
}
for attempt in 1 2 3 4 5; do
  click_ok && break
done
grep -qx closed "$work/events" || fail "the OK button did not close the tip: $(probe_events)"
# The next level starts once the pause after the tip (3 s of game time) has run out.
wait_for 30 grep -qx none "$work/events" || fail "the tip came again in the next level: $(probe_events)"
[ "$(grep -c '^shown$' "$work/events")" -eq 1 ] || fail "events: $(probe_events)"
# The next level's screen comes some frames after its event: look until the tip's region changed.
tip_gone() {
  region "$work/without_tip.png"
  differ=$(compare -metric AE "$work/with_tip.png" "$work/without_tip.png" null: 2>&1 || true)
  [ "${differ%% *}" -gt 2000 ] 2>/dev/null
}
wait_for 30 tip_gone || fail "the tip's region barely changed: $differ pixels"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
[ ! -e error.log ] || fail "error.log was written"
echo "the first level showed the round-start tip ($differ pixels of its region); OK closed it for good"
