#!/usr/bin/env bash
# Under a window manager the window can be maximised, and a size given to it
# stays, the picture fitted into it; minimised it stops making frames and only waits for messages (about
# a hundred wake-ups a second, where paused frames would give twice that);
# maximising switches to full screen over the whole display, from its corner
# (not shifted by the title bar), and the setting stays for the next start,
# saved on the way out when the window is destroyed from outside.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
start_window_manager

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no window"
window=$(visible_window "$title" "$game")

xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ ||
  fail "the window manager offers no maximise: $(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)"

size() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(size)" = "$1" ]; }
[ "$(size)" = 800x600 ] || fail "the window starts at $(size)"
# A size given from outside stays; the picture shows fitted into it: black
# bands left and right of the centred 933 x 700 picture.
xdotool windowsize "$window" 1000 700
# Every wait here has the drawing's limit: with the machine loaded (a load of
# 47 on 8 cores) one look at the window's size took up to 1.7 s, and a wait of
# 5 s had room for two or three looks only.
wait_for "$draw_limit" size_is 1000x700 || fail "a size given from outside gave $(size)"
fitted() {
  [ "$(colour_in_window 2 350)" = "#000000" ] && [ "$(colour_in_window 997 350)" = "#000000" ] &&
    [ "$(colour_in_window 500 350)" != "#000000" ]
}
wait_for "$draw_limit" fitted ||
  fail "the window at 1000x700 shows $(colour_in_window 2 350), $(colour_in_window 500 350), $(colour_in_window 997 350) across its middle"

wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/status"; }
xdotool windowminimize "$window"
minimized() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
wait_for "$draw_limit" minimized || fail "the window was not minimised"
sleep 1
before=$(wakeups)
sleep 2
rate=$(( ($(wakeups) - before) / 2 ))
[ "$rate" -lt 150 ] || fail "minimised, the game still wakes up $rate times a second"
xdotool windowactivate "$window"
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "the window did not come back"

screen=$(screen_size)
python3 "$src/tests/e2e/support/xmessage.py" maximize "$window"
wait_for "$draw_limit" size_is "$screen" || fail "maximising gave $(size), not full screen $screen"
place() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([-0-9]*,[-0-9]*\).*/\1/p'; }
# The window manager may tell the place a moment after the size.
wait_for "$draw_limit" eval '[ "$(place)" = 0,0 ]' || fail "full screen sits at $(place), not at the display's corner"

# Destroyed from outside (a window manager's kill): the game cannot ask, so it
# ends as a quit answered Yes does, saving on the way.
xdotool windowclose "$window"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after the window was destroyed"
folder=$(sed -n 's/.*app_directory="\([^"]*\)".*/\1/p' "$src/data/sys/constants.xml" | head -n1)
settings="$XDG_DATA_HOME/$folder/sys/settings.xml"
iconv -f UTF-16 -t UTF-8 "$settings" | grep -q 'fullscreen="1"' || fail "full screen was not kept in $settings"
echo "maximising switches to full screen at the corner; a size given stays, the picture fitted; a destroyed window ends the game with its settings saved"
