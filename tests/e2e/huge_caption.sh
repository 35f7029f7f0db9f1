#!/usr/bin/env bash
# A user copy of the players' screen's layout whose OK caption holds five
# million letters: the screen opens on the player's button and the game still
# answers, within a gigabyte, closing on request with exit code 0 and no
# error.log. Each letter used to be laid out and drawn every frame: seconds
# to a frame, gigabytes of memory.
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
echo "a caption of millions of letters leaves the game answering"
