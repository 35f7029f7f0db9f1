#!/usr/bin/env bash
# A played player whose settings file and a picture are damaged, on a user
# folder that is read-only (a small tmpfs remounted read-only): the game starts
# on the shipped settings and picture, the menu takes input, a line at the top
# tells the player that progress can't be saved until its OK dismisses it, the
# quit ends with exit code 0, and every file of the folder stays as it was.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$XDG_DATA_HOME/Vesperquarry"

played_player_with_damaged_settings "$folder"
# A picture of the user folder that is no picture: the buttons' own.
mkdir -p "$folder/ui"
printf 'not a picture' >"$folder/ui/button.png"

folder_on_small_tmpfs "$folder"
mount -o remount,ro "$folder" || fail "the tmpfs can't be made read-only"
touch "$folder/probe" 2>/dev/null && fail "the read-only folder takes writes"
snapshot() { (cd "$folder" && find . -type f -exec md5sum {} + | sort); }
before=$(snapshot)

# The notice's OK button (ui/savefailed.xml, at 652,30) is teal beside its
# caption while the line shows.

start_to_usable_menu menu
wait_for "$draw_limit" save_notice_shown notice || fail "no line tells that progress can't be saved"
click_at 652 30
wait_for "$draw_limit" save_notice_gone dismissed || fail "the line's OK does not dismiss it"
menu_usable after || fail "the menu does not take input after the line went"
quit_cleanly read-only
[ "$(snapshot)" = "$before" ] || fail "the folder's files changed: $(diff <(echo "$before") <(snapshot))"
grep -q "\"sys/settings.xml\" can't be read (.*): it can't be kept aside (Read-only file system) and is not written over until it can be; the data copy is used." syslog.log ||
  fail "the log does not say what became of the damaged settings"
grep -q "\"ui/button.png\" can't be read (.*): it can't be kept aside (Read-only file system) and is not written over until it can be; the data copy is used." syslog.log ||
  fail "the log does not say what became of the damaged picture"
grep -q "The player is told: .* can.t be saved: the folder is read-only." syslog.log || fail "the notice is not logged"
echo "a damaged settings file on a read-only folder starts on the shipped settings and the player is told"
