#!/usr/bin/env bash
# A player who knows the logo clicks it away at once: a click that comes
# before the game has drawn anything skips the logo all the same. The game is
# held as soon as its window shows, clicked, and let go: the logo never shows
# whole (its flat gold centre), and the menu with its question for the
# player's name (a first start) follows.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

logo="#F0B429"
# The first start's question for the player's name, over the menu: its white
# text field at the centre. (Around the logo the menu's background shows
# already, so the background alone is no sign of the menu.)
asked="#FFFFFF"

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
# Held before its first frame: the click waits for the game, as a player's
# click waits for a busy machine.
kill -STOP "$game"
window=$(visible_window "$title" "$game")
/usr/bin/python3 "$src/tests/e2e/support/xcentre.py" "$window" 60 >"$work/colours" &
pids+=($!)
xdotool mousemove --window "$window" 700 300 click 1
kill -CONT "$game"

menu_seen() { grep -q " $asked\$" "$work/colours"; }
wait_for "$draw_limit" menu_seen || fail "no menu after the click: $(tr '\n' ' ' <"$work/colours")"
grep -q " $logo\$" "$work/colours" &&
  fail "the logo showed whole after a click that came before it: $(tr '\n' ' ' <"$work/colours")"
process_ended "$game" && fail "the program ended"
echo "a click before the first frame skipped the logo, which never showed whole, and the menu followed"
