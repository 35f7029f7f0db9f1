#!/usr/bin/env bash
# The game starts on its logo screen: the logo's flat gold centre shows within
# a second of the window; a key skips the logo, and the menu follows at once,
# with nothing between (no loader screen, no frame of black). A close ends the
# game with exit code 0, whether or not it asks the exit question first.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

logo="#F0B429"
# The menu background's colours around the centre, as the picture has them.
menu_colours=$(for xy in 399+299 400+299 399+300 400+300; do
  convert "$src/data/textures/backgrounds/menu.png" -crop "1x1+${xy}" -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n1
done | sort -u | tr '\n' ' ')
# On a first start the menu asks for the player's name at once: the dialog's
# white text field may cover the centre before the background has faded in.
menu_colours+=" #FFFFFF"

# Reads the watch from line $1 on and prints what followed the key: "menu"
# once the menu's background showed after a dark screen (the loader screen's
# black, or a frame with nothing drawn yet), "direct" when the menu came
# straight after the logo (the name question fading in over it on this first
# start is no dark screen), nothing while it has not come yet.
after_key() {
  python3 - "$work/colours" "$1" "$logo" $menu_colours <<'PY'
import sys
path, mark, logo, menu = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
rgb = lambda c: [int(c[i:i + 2], 16) for i in (1, 3, 5)]
near = lambda c: any(all(abs(a - b) <= 1 for a, b in zip(rgb(c), rgb(m))) for m in menu)
between = False
for line in open(path).read().splitlines()[mark:]:
    colour = line.split()[1]
    if near(colour):
        print("menu" if between else "direct")
        break
    between = between or max(rgb(colour)) < 0x30
PY
}

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")

# Started as the program itself, not through the shell function: the id kept
# is then the watch's own, and the clean-up ends it rather than a subshell.
/usr/bin/python3 "$src/tests/e2e/support/xcentre.py" "$window" 60 >"$work/colours" &
pids+=($!)
xdotool windowfocus --sync "$window"

# The first time colour $1 shows after line $2 of the watch, or nothing.
first_time() { tail -n +"$(($2 + 1))" "$work/colours" | awk -v c="$1" '$2 == c {print $1; exit}'; }
logo_seen() { [ -n "$(first_time "$logo" 0)" ]; }
wait_for "$draw_limit" logo_seen || fail "the centre never showed the logo's $logo: $(tr '\n' ' ' <"$work/colours")"
at=$(first_time "$logo" 0)
# A second on a calm machine; a busy two-core one was seen to take 2.2 s to
# load and draw the first screen, so the check allows four: it is there to
# catch a logo that waits for the game's loading, which takes far longer.
awk -v t="$at" 'BEGIN {exit !(t <= 4.0)}' || fail "the logo showed only after ${at}s"

mark=$(wc -l <"$work/colours")
[ "$(tail -n1 "$work/colours" | awk '{print $2}')" = "$logo" ] ||
  fail "the logo had gone before the key could be sent (a very slow machine?): $(tr '\n' ' ' <"$work/colours")"
xdotool key space
menu_came() { [ -n "$(after_key "$mark")" ]; }
wait_for "$draw_limit" menu_came || fail "no menu background ($menu_colours) after the key: $(tr '\n' ' ' <"$work/colours")"
[ "$(after_key "$mark")" = "direct" ] ||
  fail "something showed between the logo and the menu: $(tr '\n' ' ' <"$work/colours")"
process_ended "$game" && fail "the program ended before the close"

python3 "$src/tests/e2e/support/xclose.py" "$window"
# The close may ask the exit question first; Return answers yes.
if ! wait_for 2 process_ended "$game"; then
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Return
fi
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ ! -e error.log ] || fail "error.log was written"
echo "the logo showed, a key skipped it, the menu followed at once and the close ended the game"
