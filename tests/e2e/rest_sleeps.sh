#!/usr/bin/env bash
# A screen where nothing moves lets the game sleep: on the pause menu over the
# first level the main loop waits for input instead of running 60 passes a
# second that draw nothing. Each pass gives up the processor at least once, so
# the main thread's voluntary context switches over a span bound its passes.
# Then a key is handled at once: Escape closes the menu.
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
python=/usr/bin/python3
"$python" -c "import PIL" || fail "Pillow is missing (scripts/install-deps.sh)"

cp -r "$src/data" data
quiet_board
make_player Ada
at() { "$python" "$src/tests/e2e/support/play.py" at "data/$1" "$2"; }
colour_in_window() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}

start_game_window -data "$(data_arg "$work/data")"
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "#F0B429" ]' || fail "no logo: the centre is $(centre_colour)"
click_at 400 300
read -r px py < <(at mainmenu/mainmenu.xml PlayButton)
wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the logo"
play_past_story
wait_for 90 tip_shows || fail "no round-start tip in the first level"
read -r tx ok_y < <(tip_ok)
close_tip_at "$tx" "$ok_y"

# The pointer off the window: a hover is a change of its own.
xdotool mousemove 0 0
grab
cp "$work/now.png" "$work/level.png"
xdotool key Escape
wait_for 20 differs "$work/level.png" 0,0,800,600 0.2 || fail "Escape opened no pause menu"
# The menu's entrance ends.
sleep 3

switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status"; }
span=4
before=$(switches)
sleep "$span"
after=$(switches)
passes=$((after - before))
# 60 passes a second would give 240 and more; a sleeping loop looks round
# twice a second and wakes for what the window system sends.
[ "$passes" -lt 60 ] || fail "the pause menu ran $passes passes of the main loop in $span s: it does not sleep"

grab
cp "$work/now.png" "$work/menu.png"
xdotool key Escape
wait_for 10 differs "$work/menu.png" 0,0,800,600 0.2 || fail "Escape did not close the pause menu of a resting game"
echo "the pause menu woke the main thread $passes times in $span s; a key closed it"
