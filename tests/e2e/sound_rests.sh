#!/usr/bin/env bash
# With a sound output as a player has one (OpenAL's null output mixes as a
# sound card's would), a silent screen lets the mixer rest too: on the pause
# menu no thread of the game wakes dozens of times a second for silence, and a
# minimised game waits for input instead of looking every 10 ms. Once the game
# goes on, its music is mixed again.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xdotool >/dev/null || fail "xdotool is missing"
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
grab
cp "$work/now.png" "$work/level.png"
xdotool key Escape
wait_for 20 differs "$work/level.png" 0,0,800,600 0.2 || fail "Escape opened no pause menu"
# The menu's entrance ends.
sleep 3
# The sleeping main loop looks round twice a second; a mixer left running on
# the silence would add some 50 to 100 wakes a second.
pause_wakes=$(all_thread_switches "$span")
[ "$pause_wakes" -lt 80 ] ||
  fail "the silent pause menu woke the game's threads $pause_wakes times in $span s (the main menu: $menu_wakes): the mixer runs on silence"

xdotool windowminimize --sync "$window"
sleep 2
minimised_wakes=$(main_thread_switches "$span")
[ "$minimised_wakes" -lt 20 ] ||
  fail "the minimised game's main loop woke $minimised_wakes times in $span s: it does not wait for input"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
wait_for 10 eval 'xwininfo -id "$window" | grep -q IsViewable' || fail "the window did not come back"

grab
cp "$work/now.png" "$work/menu.png"
xdotool key Escape
wait_for 10 differs "$work/menu.png" 0,0,800,600 0.2 || fail "Escape did not close the pause menu"
sleep 1
# The level's music is mixed again.
level_wakes=$(all_thread_switches "$span")
[ "$level_wakes" -gt 120 ] ||
  fail "the game's threads woke only $level_wakes times in $span s once the level went on: its music is not mixed"
quit_cleanly "after the rounds"
echo "the game's threads woke $menu_wakes times in $span s on the main menu, $pause_wakes on the silent pause menu," \
  "$level_wakes on the level going on; its main loop woke $minimised_wakes times minimised"
