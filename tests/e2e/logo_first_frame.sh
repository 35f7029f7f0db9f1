#!/usr/bin/env bash
# A player who knows the logo clicks it away at once: a click that comes
# before the game has drawn anything skips the logo all the same. The game is
# held as soon as its window shows, clicked, and let go: the logo never shows
# whole (its flat gold centre), and the menu (or, on this first start, its
# question for the player's name over it) follows.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xdotool >/dev/null || fail "xdotool is missing"

logo="#F0B429"
# The menu background's colours around the centre, as the picture has them,
# and the name dialog's white text field.
menu_colours=$(for xy in 399+299 400+299 399+300 400+300; do
  convert "$src/data/textures/backgrounds/menu.png" -crop "1x1+${xy}" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n1
done | sort -u | tr '\n' ' ')
menu_colours+=" #FFFFFF"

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

menu_seen() {
  python3 - "$work/colours" $menu_colours <<'PY'
import sys
path, menu = sys.argv[1], sys.argv[2:]
rgb = lambda c: [int(c[i:i + 2], 16) for i in (1, 3, 5)]
near = lambda c: any(all(abs(a - b) <= 1 for a, b in zip(rgb(c), rgb(m))) for m in menu)
sys.exit(0 if any(near(line.split()[1]) for line in open(path).read().splitlines()) else 1)
PY
}
wait_for "$draw_limit" menu_seen || fail "no menu after the click: $(tr '\n' ' ' <"$work/colours")"
grep -q " $logo\$" "$work/colours" &&
  fail "the logo showed whole after a click that came before it: $(tr '\n' ' ' <"$work/colours")"
process_ended "$game" && fail "the program ended"
echo "a click before the first frame skipped the logo, which never showed whole, and the menu followed"
