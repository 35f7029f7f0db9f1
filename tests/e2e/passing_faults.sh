#!/usr/bin/env bash
# Saves on a user folder whose disk fills, is freed and fills again (a small
# tmpfs): the line that says progress can't be saved shows at the failure,
# goes once a save works again, comes back at the next failure although its OK
# dismissed it before, and a quit whose save fails asks again with the reason:
# the game ends only at that second Yes, with exit code 0 and no error.log.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$XDG_DATA_HOME/Vesperquarry"
folder_on_small_tmpfs "$folder"

start_game_window
new_player Ada
root=$(xwininfo -root | awk '/Window id:/ {print $4}')

told() { grep -c "The player is told: Progress can't be saved: the disk is full." syslog.log || true; }
# A lost focus saves the player, and the notice follows once play goes on;
# $1 is what syslog.log must then hold, $2 how often.
logged_times() { [ "$(grep -c "$1" syslog.log || true)" -ge "$2" ]; }
save_on_focus_loss() {
  xdotool windowfocus --sync "$root"
  xdotool windowfocus --sync "$window"
  wait_for 30 logged_times "$1" "$2" || fail "no '$1' (x$2) in syslog.log after a save"
}

fill_small_tmpfs
save_on_focus_loss "The player is told: Progress can't be saved: the disk is full." 1
wait_for "$draw_limit" save_notice_shown first || fail "no line tells that progress can't be saved"
click_at 652 30
wait_for "$draw_limit" save_notice_gone dismissed || fail "the line's OK does not dismiss it"

# The disk freed for a while: a save works and the line has nothing to tell.
rm "$folder/filler"
save_on_focus_loss "Saves work again" 1
# Then full for good: the player must be told again.
fill_small_tmpfs
save_on_focus_loss "The player is told: Progress" 2
wait_for "$draw_limit" save_notice_shown again ||
  fail "a failure after saves worked again is not told (told $(told) times)"
[ "$(told)" -eq 2 ] || fail "the second failure is told $(told) times in syslog.log"

# The quit's own save fails: the question comes back with the reason. Enter
# twice in quick succession, as an impatient player does: the second press
# must not answer the question that comes back before it can be read.
frame=$(question_frame_colour)
asked() { [ "$(centre_colour)" = "$frame" ]; }
python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "the close asked nothing: the window's centre is $(centre_colour), not $frame"
xdotool windowfocus --sync "$window" key --delay 60 Return Return
asked_again() { grep -q "The save at the quit failed: the player is asked again." syslog.log; }
wait_for "$draw_limit" eval 'asked_again || process_ended "$game"' || true
process_ended "$game" && fail "the game ended on Yes although its save failed, and nobody was told"
asked_again || fail "the quit's failed save asks nothing"
sleep 1
process_ended "$game" && fail "the game ended without the second Yes"
shot_named question
quit_cleanly "quit anyway"
echo "a passing fault is told, goes, and is told again; a quit whose save fails asks before it ends"
