#!/usr/bin/env bash
# Closing the window asks the exit question in the yes/no dialog when the close
# callback wants it, and the keys answer it: Escape says No and the program
# goes on, Enter says Yes and the program ends cleanly. The Enter of Alt+Enter,
# which switches full screen, answers nothing.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

start_probe dialog_probe
# A window without the focus pauses its frames, and with them the keys.
xdotool windowfocus --sync "$window"

background=$(sed -n 's/.*back_color="..\([0-9A-Fa-f]*\)".*/#\1/p' "$src/data/sys/constants.xml" | tr a-f A-F)
cleared() { [ "$(centre_colour)" = "$background" ]; }
covered() { ! cleared; }
wait_for "$draw_limit" cleared || fail "the window's centre is $(centre_colour) before the question, not $background"

python3 "$src/tests/e2e/support/xclose.py" "$window"
expect_events asked
wait_for "$draw_limit" covered || fail "no dialog drawn over the window's centre"
xdotool key Escape
expect_events asked no
wait_for "$draw_limit" cleared || fail "the dialog stayed drawn after No"
process_ended "$probe_pid" && fail "the program ended on No"

python3 "$src/tests/e2e/support/xclose.py" "$window"
expect_events asked no asked
windowed=$(size)
xdotool key alt+Return
wait_for "$draw_limit" size_is "$(screen_size)" || fail "Alt+Enter left the window at $(size)"
xdotool windowfocus --sync "$window" key alt+Return
wait_for "$draw_limit" size_is "$windowed" || fail "Alt+Enter again left the window at $(size), not $windowed"
expect_events asked no asked
process_ended "$probe_pid" && fail "the program ended on Alt+Enter"
xdotool windowfocus --sync "$window" key Return
expect_events asked no asked yes
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes: $(cat "$work/probe.err")"
[ ! -e error.log ] || fail "error.log was written"
echo "the close request asked the exit question; Escape said no, Enter said yes"
