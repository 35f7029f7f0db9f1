#!/usr/bin/env bash
# A window manager offers the focus (WM_TAKE_FOCUS) and the game's window is
# unmapped before the game answers, as fluxbox's offer at the start can find
# it: the server refuses the focus (BadMatch). The game goes on, draws again
# once its window is back, and quits cleanly.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xdotool >/dev/null || fail "xdotool is missing"

make_player Ada
start_to_usable_menu "before the offer"
xdotool windowunmap --sync "$window"
for _ in 1 2 3; do
  python3 "$src/tests/e2e/support/xmessage.py" takefocus "$window"
done
# The answers are refused while the window stays unmapped; give the game its
# frames to meet them.
wait_for 5 process_ended "$game" || true
process_ended "$game" && fail "the game ended when the focus it took was refused"
xdotool windowmap --sync "$window"
xdotool windowfocus --sync "$window"
wait_for "$draw_limit" eval '[ "$(centre_colour)" != "#000000" ]' || fail "nothing drawn once the window is back"
quit_cleanly "after the refused focus"
echo "a refused focus ends nothing"
