#!/usr/bin/env bash
# Saves that fail, as on a full or read-only disk: a folder stands where the
# player's file goes, so no save of the player can replace it. A focus loss in
# the menu and a quit answered Yes still leave the game as asked: exit code 0,
# no error.log, and the failures in syslog.log.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"

new_player Ada
file=$player_file

rm "$file"
mkdir -p "$file/kept"
# A lost focus saves the player.
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$root"
wait_for 30 grep -q "can't be replaced" syslog.log || fail "the failed save on a focus loss is not in syslog.log"
process_ended "$game" && fail "the game ended on a failed save"
[ ! -e error.log ] || fail "a failed save on a focus loss wrote error.log: $(cat error.log)"
xdotool windowfocus --sync "$window"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes"
[ ! -e error.log ] || fail "a failed save on Yes wrote error.log: $(cat error.log)"
[ "$(grep -c "void cPlayer::save()" syslog.log)" -ge 2 ] || fail "the failed save on Yes is not in syslog.log"
[ -d "$file/kept" ] || fail "the folder in the player's file's place was touched"
echo "saves that fail on a focus loss and on Yes are logged and the game ends as asked"
