#!/usr/bin/env bash
# Closing the window asks the exit question in the yes/no dialog when the close
# callback wants it, and the keys answer it: Escape says No and the program
# goes on, Enter says Yes and the program ends cleanly.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

probe="$(dirname "$exe")/tests/dialog_probe"
[ -x "$probe" ] || fail "no dialog probe at $probe"
command -v xdotool >/dev/null || fail "xdotool is missing"

cp -r "$src/data" data
data=$(exe=$probe data_arg "$work/data")
"$probe" -data "$data" >"$work/events" 2>"$work/probe.err" &
probe_pid=$!
pids+=($probe_pid)

title=$(window_title)
wait_for 15 has_visible_window "$title" "$probe_pid" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$probe_pid")
wait_for 10 grep -qx ready "$work/events" || fail "the probe did not start: $(cat "$work/probe.err")"
# A window without the focus pauses its frames, and with them the keys.
xdotool windowfocus --sync "$window"

expect() {
  local want="$*"
  have() { [ "$(grep -v '^ready$' "$work/events" | tr '\n' ' ' | sed 's/ $//')" = "$want" ]; }
  wait_for 10 have || fail "events were '$(grep -v '^ready$' "$work/events" | tr '\n' ' ')', expected '$want'"
}

python3 "$src/tests/e2e/support/xclose.py" "$window"
expect asked
xdotool key Escape
expect asked no
process_ended "$probe_pid" && fail "the program ended on No"

python3 "$src/tests/e2e/support/xclose.py" "$window"
expect asked no asked
xdotool key Return
expect asked no asked yes
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes: $(cat "$work/probe.err")"
[ ! -e error.log ] || fail "error.log was written"
echo "the close request asked the exit question; Escape said no, Enter said yes"
