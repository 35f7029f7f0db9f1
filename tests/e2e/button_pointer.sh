#!/usr/bin/env bash
# A button on the real engine reacts to the pointer as the window system
# delivers it: moving onto it hovers it, moving off unhovers it, and a click
# presses it and releases it inside.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

probe="$(dirname "$exe")/tests/button_probe"
[ -x "$probe" ] || fail "no button probe at $probe"
command -v xdotool >/dev/null || fail "xdotool is missing"

cp -r "$src/data" data
# The pointer starts off the window, so the button is not hovered before the test moves it.
xdotool mousemove 1 1
data=$(exe=$probe data_arg "$work/data")
"$probe" -data "$data" >"$work/events" 2>"$work/probe.err" &
probe_pid=$!
pids+=($probe_pid)

title=$(window_title)
wait_for 15 has_visible_window "$title" "$probe_pid" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$probe_pid")
wait_for 10 grep -qx ready "$work/events" || fail "the probe did not start: $(cat "$work/probe.err")"

eval "$(xdotool getwindowgeometry --shell "$window")"
centre_x=$((WIDTH / 2))
centre_y=$((HEIGHT / 2))

# Each event must follow the ones before it, in this order.
expect() {
  local want="$*"
  have() { [ "$(grep -v '^ready$' "$work/events" | tr '\n' ' ' | sed 's/ $//')" = "$want" ]; }
  wait_for 10 have || fail "events were '$(grep -v '^ready$' "$work/events" | tr '\n' ' ')', expected '$want'"
}

xdotool mousemove --window "$window" "$centre_x" "$centre_y"
expect hover
xdotool mousemove --window "$window" 5 5
expect hover unhover
xdotool mousemove --window "$window" "$centre_x" "$centre_y"
expect hover unhover hover
xdotool click --window "$window" 1
expect hover unhover hover unhover click hover unclick

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the button follows the pointer's hover and click"
