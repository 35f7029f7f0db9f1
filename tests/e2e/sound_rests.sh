#!/usr/bin/env bash
# With a sound output as a player has one (OpenAL's null output mixes as a
# sound card's would), a silent game lets the mixer rest too: minimised (its
# sounds and music paused) no thread of the game wakes dozens of times a second
# for silence, and its main loop waits for input. Once the window is back,
# its music is mixed again.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
export ALSOFT_DRIVERS=null

# The voluntary context switches of every thread of the game over $1 seconds:
# a mixing thread gives up the processor at least once each time it mixes.
all_thread_switches() {
  local before after
  count() { cat /proc/"$game"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
  before=$(count)
  sleep "$1"
  after=$(count)
  echo $((after - before))
}

mkdir -p "$work/wm"
start_window_manager openbox
cp -r "$src/data" data
quiet_board
make_player Ada
start_to_main_menu
if grep -q "No audio output" syslog.log 2>/dev/null; then
  echo "OpenAL has no null output here"
  exit 77
fi
xdotool mousemove 0 0
span=4
# The menu's music and its waterfall play: the mixer works.
menu_wakes=$(all_thread_switches "$span")

first_level_tip_closed
xdotool mousemove 0 0
wait_for 30 board_still || fail "the first level's board did not come to rest"

# Minimised, the game pauses its sounds and its music: nothing is heard.
xdotool windowminimize --sync "$window"
sleep 2
main_before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status")
minimised_all=$(all_thread_switches "$span")
minimised_main=$(($(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status") - main_before))
# A loop that waits for input looks round now and then; one that looks every
# 10 ms, or runs frames for a redraw it cannot draw, wakes hundreds of times.
[ "$minimised_main" -lt 20 ] ||
  fail "the minimised game's main loop woke $minimised_main times in $span s: it does not wait for input"
# Beside the main loop, a mixer left running on the silence would add some 50
# to 100 wakes a second.
[ $((minimised_all - minimised_main)) -lt 60 ] ||
  fail "the silent minimised game woke its threads $minimised_all times in $span s (the main menu: $menu_wakes): the mixer runs on silence"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
wait_for 10 eval 'xwininfo -id "$window" | grep -q IsViewable' || fail "the window did not come back"
sleep 1
# The level's music is mixed again.
level_wakes=$(all_thread_switches "$span")
[ "$level_wakes" -gt 120 ] ||
  fail "the game's threads woke only $level_wakes times in $span s once the level was back: its music is not mixed"
quit_cleanly "after the minimised rest"
echo "the game's threads woke $menu_wakes times in $span s on the main menu, $minimised_all minimised (its main" \
  "loop $minimised_main), $level_wakes on the level once back"
