#!/usr/bin/env bash
# The save notice follows what really fails, on a user folder whose disk fills
# (a small tmpfs). The settings, written only at the options' OK or a lost
# focus, can't be saved: once the disk is freed the line goes by itself, the
# settings written though the game saved nothing. Full again: the line that
# comes back is dismissed with its OK, and the player's file failing next at a
# lost focus is told, not only logged. The game ends as asked, exit code 0.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$XDG_DATA_HOME/Vesperquarry"
folder_on_small_tmpfs "$folder"

start_game_window
new_player Ada
root=$(xwininfo -root | awk '/Window id:/ {print $4}')

told() { grep -c "The player is told: $1" syslog.log || true; }
# The options' box covers the main menu's Play button.
play_shows() { is_teal "$(colour_in_window 315 361)"; }
wait_for "$draw_limit" play_shows || fail "no main menu"
# Options, then its OK: the settings are saved.
options_ok() {
  local attempt
  for attempt in 1 2 3; do
    click_at 400 410
    wait_for 30 eval '! play_shows' && break
  done
  play_shows && fail "the options' box did not open"
  for attempt in 1 2 3; do
    click_at 400 402
    wait_for 30 play_shows && return 0
  done
  fail "the options' OK did not close the box"
}
settings_told() { [ "$(told "Settings can't be saved: the disk is full.")" -ge "$1" ]; }

fill_small_tmpfs
options_ok
wait_for 30 settings_told 1 || fail "the settings that can't be saved are not told"
wait_for "$draw_limit" save_notice_shown settings || fail "no line tells that the settings can't be saved"
# Freed: nothing more is saved by the game, yet the line must not say the disk is full.
rm "$folder/filler"
wait_for 60 grep -q "Saves work again" syslog.log || fail "the line stays with the disk freed: $(tail -n3 syslog.log)"
wait_for "$draw_limit" save_notice_gone freed || fail "the line still shows with the disk freed"
grep -q 'File "sys/settings.xml" that could not be written is written now.' syslog.log ||
  fail "the settings were not written once the disk was freed"

fill_small_tmpfs
options_ok
wait_for 30 settings_told 2 || fail "the settings failing again are not told"
wait_for "$draw_limit" save_notice_shown again || fail "no line tells that the settings can't be saved again"
click_at 652 30
wait_for "$draw_limit" save_notice_gone dismissed || fail "the line's OK does not dismiss it"
# A lost focus saves the player, whose file fails now: a new failure.
xdotool windowfocus --sync "$root"
xdotool windowfocus --sync "$window"
wait_for 30 grep -q "The player is told: Progress can't be saved: the disk is full." syslog.log ||
  fail "the player's file failing after OK is not told: $(tail -n3 syslog.log)"
wait_for "$draw_limit" save_notice_shown progress || fail "no line tells that progress can't be saved"

rm "$folder/filler"
wait_for "$draw_limit" save_notice_gone written || fail "the line stays with the disk freed again"
quit_cleanly "the end"
echo "the notice goes with the fault though nothing else is saved, and a new failure after its OK is told"
