#!/usr/bin/env bash
# Under openbox, a game minimised while its disk is full (a small tmpfs; the
# lost focus saves the player, which fails) writes what it holds once the disk
# is freed, still minimised: the retries go on every few seconds whatever the
# window's state. A kill -9 then loses nothing.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

mkdir -p "$work/wm"
start_window_manager openbox
make_player Ada
folder="$XDG_DATA_HOME/Vesperquarry"
folder_on_small_tmpfs "$folder"
start_to_usable_menu "menu"

fill_small_tmpfs
xdotool windowminimize --sync "$window"
wait_for 30 grep -q '00000001.xml" can.t be' syslog.log || fail "the player's save did not fail: $(tail -n3 syslog.log)"
shown() { xwininfo -id "$window" | grep -q "IsViewable"; }
shown && fail "the window is not minimised"

rm "$small_tmpfs/filler"
wait_for 30 grep -q 'File "profiles/00000001.xml" that could not be written is written now.' syslog.log ||
  fail "nothing held was written while minimised: $(tail -n3 syslog.log)"
shown && fail "the window came back before the write"
kill -9 "$game"
wait "$game" 2>/dev/null || true
iconv -f UTF-16 -t UTF-8 "$folder/profiles/00000001.xml" | grep -q 'Player="Ada"' || fail "the player's file is not whole"
echo "a minimised game writes what it holds once the disk is freed"
