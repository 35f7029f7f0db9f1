#!/usr/bin/env bash
# A played player whose settings file is damaged, on a user folder that is
# read-only at the start (a small tmpfs remounted read-only) and writable again
# a little later: the damaged file could not be kept aside at the start, and is
# kept aside and written over at the first save once writes work, so the fault
# costs nothing after it has passed; the line that told the player goes.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$XDG_DATA_HOME/Vesperquarry"
played_player_with_damaged_settings "$folder"

folder_on_small_tmpfs "$folder"
mount -o remount,ro "$folder" || fail "the tmpfs can't be made read-only"

start_to_usable_menu menu
grep -q "\"sys/settings.xml\" can't be read (.*): it can't be kept aside (Read-only file system)" syslog.log ||
  fail "the damaged settings were not met on the read-only folder: $(cat syslog.log)"
# The first saves fail on the read-only folder and the player is told.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root"
xdotool windowfocus --sync "$window"
wait_for 30 grep -q "The player is told: .*read-only" syslog.log || fail "no failed save was told"
wait_for "$draw_limit" save_notice_shown notice || fail "no line tells that saves fail"

# The fault passes: the next save keeps the damaged copy and writes the file.
mount -o remount,rw "$folder" || fail "the tmpfs can't be made writable again"
xdotool windowfocus --sync "$root"
xdotool windowfocus --sync "$window"
wait_for 30 grep -q "Saves work again" syslog.log || fail "saves do not work again after the fault passed: $(tail -n 5 syslog.log)"
wait_for "$draw_limit" save_notice_gone gone || fail "the line still tells of a fault that has passed"
cmp -s cut "$folder/sys/settings.xml.damaged" || fail "the damaged settings were not kept aside"
python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' "$settings" ||
  fail "the settings were not written whole once writes worked"
quit_cleanly "after the fault"
echo "a damaged file met on a briefly read-only folder is kept aside and written once writes work"
