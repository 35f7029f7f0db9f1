#!/usr/bin/env bash
# A level left for the shop while its save could not be written (a full small
# tmpfs, the focus lost in the level): once the disk is freed, the retry writes
# the player's file but never the level's save, which would offer the player to
# continue a level she left. A kill -9 after the retry leaves no save either.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

cp -r "$src/data" data
quiet_board
make_player Ada
folder="$XDG_DATA_HOME/Vesperquarry"
folder_on_small_tmpfs "$folder"
save="$folder/profiles/00000001.save"

start_to_main_menu
first_level_tip_closed
wait_for 30 board_still || fail "the first level's board did not come to rest"
rm -f "$save"
root=$(xwininfo -root | awk '/Window id:/ {print $4}')

shot_named level
fill_small_tmpfs
# A lost focus saves the level, which the full disk refuses: its bytes are held.
xdotool windowfocus --sync "$root"
xdotool windowfocus --sync "$window"
wait_for 30 grep -q '00000001.save" can.t be' syslog.log || fail "the level's save did not fail: $(tail -n3 syslog.log)"

# The lost focus opened the level's menu: Exit, Yes, to the shop. Yes takes no
# click in the question's first half second.
changed_from_level() {
  shot_named now && python3 -c 'import sys; sys.exit(float(sys.argv[1]) <= float(sys.argv[2]))' \
    "$(python3 "$src/tests/e2e/support/play.py" changed "$work/level.png" "$work/now.png" "$1")" "$2"
}
# The menu's frame covers the board's middle.
wait_for "$draw_limit" changed_from_level 260,180,280,240 0.5 || fail "no game menu"
click_at 400 370
# The question is wider than the menu: its frame shows left of the menu's.
frame=$(question_frame_colour)
asked() { [ "$(colour_in_window 200 300)" = "$frame" ]; }
wait_for "$draw_limit" asked || fail "Exit asked nothing"
# Yes, clicked only while the question stands: a click after it would land on the shop.
deadline=$((SECONDS + draw_limit))
while asked && [ $SECONDS -lt $deadline ]; do
  click_at 310 350
  wait_for 3 eval '! asked' || true
done
asked && fail "Yes did not answer the question"
# The shop's screen has nothing of the board.
wait_for "$draw_limit" changed_from_level 190,70,480,480 0.7 || fail "Yes did not leave the level"

rm "$small_tmpfs/filler"
wait_for 30 grep -q 'File "profiles/00000001.xml" that could not be written is written now.' syslog.log ||
  fail "the held writes were not tried again with the disk freed: $(tail -n3 syslog.log)"
kill -9 "$game"
wait "$game" 2>/dev/null || true
grep -q '00000001.save" that could not be written is written now' syslog.log && fail "the left level's save came back"
[ ! -e "$save" ] || fail "the left level's save is on disk"
echo "a level left while its save was held does not come back with the retry"
