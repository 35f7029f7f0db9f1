#!/usr/bin/env bash
# The game's sound server killed under it, and in its place a socket that
# accepts and never answers (a hung server): each try of the game's to open
# its output anew waits half a minute there, off the game's frames. A window
# close brings the question while a try still waits, and Enter ends the game
# cleanly; a kill -9 while a try waits loses nothing of the player's files.
# A start on that socket gives its output up after 10 s and goes on silently.
# Skipped (77) where no PulseAudio server can be started.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
# A game killed inside a sound back end can leave a shared database locked in
# /dev/shm (JACK's), which every later sound opening would wait on: a /dev/shm
# of the script's own, gone with it.
mount -t tmpfs -o size=64m,mode=1777 tmpfs /dev/shm || { echo "FAIL: no private /dev/shm" >&2; exit 1; }
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
source "$(dirname "$0")/support/pulse.bash"

logged() { grep -q "$1" "$work/syslog.log" 2>/dev/null; }
served=
events="$work/silent.events"
# The connections the silent server took so far, and whether the one
# numbered $1 is still held by the game.
taken() { grep -c '^open ' "$events" 2>/dev/null || true; }
held() { grep -qx "open $1" "$events" && ! grep -qx "closed $1" "$events"; }

# The game started on a server of its own, the server killed under it and the
# silent one started on its socket; returns once a try of the game's waits
# there, its number in $waiting. $1 names the run.
silenced_under_game() {
  rm -f "$work/syslog.log" "$XDG_RUNTIME_DIR/pulse/native"
  if ! start_pulse; then
    [ -n "$served" ] || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
    fail "$1: the server did not start again: $(tail -n 3 "$work/pulse.out")"
  fi
  served=1
  start_game_window
  wait_for "$draw_limit" game_plays || fail "$1: the game plays nothing on the server"
  kill -KILL "$pulse_pid"
  wait "$pulse_pid" 2>/dev/null || true
  wait_for "$draw_limit" logged "The audio output went away" || fail "$1: the game did not notice its output went away"
  start_silent "$1"
  next_try "$1"
}
# Waits for the game's next try at the silent server: its number in $waiting.
next_try() {
  local before
  before=$(taken)
  wait_for "$draw_limit" eval '[ "$(taken)" -gt "$before" ]' || fail "$1: the game did not try the silent server"
  waiting=$(taken)
}
# Starts the silent server in place of the game's and returns once it listens:
# a game started before would find no server at all. $1 names the run.
start_silent() {
  : >"$events"
  # The interpreter itself, so that its pid is the one killed.
  "$python" "$src/tests/e2e/support/silent_server.py" "$XDG_RUNTIME_DIR/pulse/native" "$events" &
  silent_pid=$!
  pids+=($silent_pid)
  wait_for 30 grep -qx listening "$events" || fail "$1: the silent server did not listen"
}
stop_silent() {
  kill "$silent_pid" 2>/dev/null || true
  wait "$silent_pid" 2>/dev/null || true
}

folder="$XDG_DATA_HOME/Vesperquarry"
# Whether every file of the player's is whole XML, and names her.
player_whole() {
  python3 - "$folder" <<'PY' || return 1
import glob, os, sys
import xml.etree.ElementTree as tree
folder = sys.argv[1]
files = glob.glob(os.path.join(folder, "profiles", "*.xml")) + glob.glob(os.path.join(folder, "sys", "*.xml"))
for name in files:
    tree.parse(name)
listed = tree.parse(os.path.join(folder, "profiles", "profiles.xml")).getroot()
assert [p.get("Name") for p in listed.iter("Profile")] == ["Ann"], "the list of players changed"
assert tree.parse(os.path.join(folder, "profiles", "00000001.xml")).getroot().get("Player") == "Ann"
PY
}

make_player Ann
frame=$(question_frame_colour)
asked() { [ "$(centre_colour)" = "$frame" ]; }

# Started with the silent server in place: the first opening is given up
# after its 10 s, the game goes on silently, and the syslog tells the output
# given up, not missing.
mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
start_silent "a start on the silent server"
start_game_window
wait_for "$draw_limit" logged "The audio output did not answer within 10 s" ||
  fail "the start on the silent server did not tell a given-up output: $(cat "$work/syslog.log" 2>/dev/null)"
quit_cleanly "a start on the silent server"
stop_silent
echo "a start on the silent server gave its output up and went on silently"

silenced_under_game "the close"
# Closed just as a try began to wait: a frame that waited on it would draw the
# question only once the library gave the try up, half a minute on.
python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "no exit question drawn: the window's centre is $(centre_colour), not $frame"
held "$waiting" || fail "the question came only once the try at the silent server had ended: the frames waited on it"
xdotool windowfocus --sync "$window" key Return
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes while a try waited"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
stop_silent
player_whole || fail "the player's files are not whole after a clean quit"
echo "the close asked the question while a try at the silent server waited; Enter ended the game"

# Killed at different moments of a waiting try: as it starts, and a few
# seconds into it, after a lost focus asked for the player and the settings to
# be saved.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
for into in 0 3 6; do
  silenced_under_game "a kill $into s into a try"
  xdotool windowfocus --sync "$root"
  xdotool windowfocus --sync "$window"
  next_try "a kill $into s into a try"
  # The moment of the kill within the try, not a wait for anything.
  sleep "$into"
  held "$waiting" || fail "the try at the silent server ended before the kill"
  kill -KILL "$game"
  wait "$game" 2>/dev/null || true
  stop_silent
  player_whole || fail "the player's files are not whole after a kill $into s into a try"
done
echo "a kill -9 while a try at the silent server waited lost nothing"
