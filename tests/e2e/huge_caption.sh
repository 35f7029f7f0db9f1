#!/usr/bin/env bash
# A user copy of the players' screen's layout whose OK caption holds five
# million letters: the screen opens on the player's button and the game still
# answers, within a gigabyte, closing on request with exit code 0 and no
# error.log. Each letter used to be laid out and drawn every frame: seconds
# to a frame, gigabytes of memory. The same for an exit question of a million
# line-break marks or words.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

make_player Ada
ui="$XDG_DATA_HOME/Vesperquarry/ui"
mkdir -p "$ui"
python3 - "$src/data/ui/selectuser.xml" "$ui/selectuser.xml" <<'PY'
import re, sys
layout = open(sys.argv[1], encoding="utf-8").read()
damaged, count = re.subn(r'StringOK="[^"]*"', 'StringOK="' + "W" * 5000000 + '"', layout, count=1)
assert count == 1, "selectuser.xml has no StringOK"
open(sys.argv[2], "w", encoding="utf-8").write(damaged)
PY
start_to_usable_menu menu
click_at 130 66
# The player's button in the list (its middle row at y 157): teal left of her name.
listed() { shot_named list && is_teal "$(colour_in "$work/list.png" 240 157)"; }
wait_for "$draw_limit" listed || fail "the players' screen shows no player's button: $(colour_in "$work/list.png" 240 157)"
# A letter or a sprite for each of them took gigabytes (6.4 GB was seen); the
# game with a caption of a few letters peaks near 130 MB, the document's text
# adds about as much.
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$game/status")
[ "$peak" -lt 1048576 ] || fail "the game's memory peaked at $((peak / 1024)) MB"
quit_cleanly "a caption of five million letters"

# A user copy of the exit question whose text is a million line-break marks,
# then a million words to wrap: each mark moved the rest of the text, and each
# mark or wrapped row became a row of its own; the game never came back. Now
# the question shows over the menu (its frame left of the text's box) and
# Enter answers it.
frame=$(question_frame_colour)
asked() { [ "$(colour_in_window 188 300)" = "$frame" ]; }
for text in marks words; do
  python3 - "$src/data/ui/yesnoexit.xml" "$ui/yesnoexit.xml" "$text" <<'PY'
import re, sys
layout = open(sys.argv[1], encoding="utf-8").read()
text = "/n" * 1000000 if sys.argv[3] == "marks" else "word " * 1000000
damaged, count = re.subn(r'String="ExitQuestion"', 'String="' + text + '"', layout, count=1)
assert count == 1, "yesnoexit.xml has no ExitQuestion"
open(sys.argv[2], "w", encoding="utf-8").write(damaged)
PY
  start_to_usable_menu "menu-$text"
  asked && fail "a million $text: the question's colour $frame at 188,300 before any close"
  python3 "$src/tests/e2e/support/xclose.py" "$window"
  wait_for "$draw_limit" asked || fail "a million $text: no exit question drawn ($(colour_in_window 188 300), not $frame)"
  shot_named "question-$text"
  quit_cleanly "an exit question of a million $text"
done
echo "a caption of millions of letters, a question of a million line-break marks or words: the game answers"
