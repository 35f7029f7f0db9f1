#!/usr/bin/env bash
# A button on the real engine reacts to the pointer as the window system
# delivers it: moving onto it hovers it, moving off unhovers it, and a click
# presses it and releases it inside.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

# The pointer starts off the window, so the button is not hovered before the test moves it.
xdotool mousemove 1 1
start_probe button_probe

eval "$(xdotool getwindowgeometry --shell "$window")"
centre_x=$((WIDTH / 2))
centre_y=$((HEIGHT / 2))

xdotool mousemove --window "$window" "$centre_x" "$centre_y"
expect_events hover
xdotool mousemove --window "$window" 5 5
expect_events hover unhover
xdotool mousemove --window "$window" "$centre_x" "$centre_y"
expect_events hover unhover hover
xdotool click --window "$window" 1
expect_events hover unhover hover unhover click hover unclick

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the button follows the pointer's hover and click"
