#!/usr/bin/env bash
# The opening story plays its music over the main theme, which goes on under
# it: what the story adds must stay under the theme, not be a second piece as
# loud as it. Recorded from the monitor of a PulseAudio server of the check's
# own: the main menu's sound (the theme, with the menu's waterfall) for a
# while, then, from two seconds after Play brought the story, the story's.
# The story may add at most 1.5 dB to what the menu played (its music, 9 dB
# under the theme, adds about half a dB; a tune as loud as the theme, 3 dB).
# Skipped (77) where no server can be started.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
source "$(dirname "$0")/support/pulse.bash"
start_pulse || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
make_player Ann
cp -r "$src/data" data
start_game_window -data "$(data_arg "$work/data")"
xdotool mousemove --window "$window" 400 300 click 1
wait_for "$draw_limit" menu_usable menu || fail "the menu does not take input"
wait_for "$draw_limit" game_plays || fail "the game plays nothing on the server"
# The theme's parts differ in loudness by a few dB from second to second:
# each recording is long enough to hold several of them.
record_monitor "$work/menu.raw" 14
read -r px py < <("$python" "$src/tests/e2e/support/play.py" at data/mainmenu/mainmenu.xml PlayButton)
click_at "$px" "$py"
wait_for "$draw_limit" eval 'grab && story_in "$work/now.png"' || fail "no story after Play"
sleep 2
record_monitor "$work/story.raw" 14
grab && story_in "$work/now.png" || fail "the story ended before its recording did"

level() {
  "$python" - "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
print("%.1f" % (10 * math.log10(max(1e-9, sum(float(s) * s for s in samples) / max(1, len(samples))) / 32768.0 ** 2)))
PY
}
[ -s "$work/menu.raw" ] && [ -s "$work/story.raw" ] || fail "nothing was recorded from the server"
menu=$(level "$work/menu.raw")
story=$(level "$work/story.raw")
echo "the menu's sound $menu dBFS RMS, the opening story's $story dBFS RMS"
awk -v m="$menu" -v s="$story" 'BEGIN { exit !(m > -40) }' || fail "the menu played no music ($menu dBFS)"
awk -v m="$menu" -v s="$story" 'BEGIN { exit !(s - m <= 1.5) }' ||
  fail "the opening story adds $(awk -v m="$menu" -v s="$story" 'BEGIN { printf "%.1f", s - m }') dB to the theme: its music is not under the theme"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
