#!/usr/bin/env bash
# The opening story plays its music over the main theme, which goes on under
# it: what the story adds must stay under the theme, not be a second piece as
# loud as it. Recorded from the monitor of a PulseAudio server of the check's
# own: the main menu's sound (the theme, with the menu's waterfall) for a
# while, then, from two seconds after Play brought the story, the story's.
# The story may add at most 1.5 dB to what the menu played (its music, 9 dB
# under the theme, adds about half a dB; a tune as loud as the theme, 3 dB).
# Then the closing story, below.
# Skipped (77) where no server can be started.
set -euo pipefail
out="$(pwd)/story_music"
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/story_progress.bash"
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
seen=$SECONDS
sleep 2
record_monitor "$work/story.raw" 14
# The story shows about 25 s: it must still show as the recording ends. A
# screenshot the X server refused on a loaded machine is taken again; what it
# shows is looked at once.
wait_for 10 grab || fail "no screenshot of the story's end could be taken"
story_in "$work/now.png" ||
  fail "the story ended before its recording did ($((SECONDS - seen)) s after it showed; the corners" \
    "$(colour_in "$work/now.png" 40 100) and $(colour_in "$work/now.png" 760 100), Skip $(colour_in "$work/now.png" 60 552))"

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

# The closing story plays its own tune with the theme stopped, and stops it
# when its last scene ends, when the theme comes back: the tune must have
# ended, faded, by then, or it is cut off at full level. A player whose last
# level made the calendar's last stage comes to the shop: the last stone falls,
# the shop character leaves and the story starts. Recorded from its first
# picture: the tune, then a stretch of silence, then the theme. The switch
# back to the menu alone leaves a second of it; a tune that ends with its fade
# 2.7 s before the story (14.8 s of 17.5) leaves three or more. Back from the
# menu, the shop shows the calendar in one piece over the stones it replaces
# (its gold star in the middle, where the stones are grey). The story and the
# shop are kept in story_music/ beside the test.
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing in the opening story"
rm -rf "$out"
mkdir -p "$out"
needs_pillow
play="$src/tests/e2e/support/play.py"
write_progress 3 5 4 0 0 "0 1 2 3 4 5"
# The level the opening story led to is not to be continued.
find "$XDG_DATA_HOME" -name '*.save' -delete
start_to_main_menu
click_at "$px" "$py"
# The stone's fall and the character's leaving take a few seconds.
wait_for 60 eval 'grab && story_in "$work/now.png"' || { cp "$work/now.png" "$out/failed.png"; fail "no closing story"; }
cp "$work/now.png" "$out/story-end.png"
# The story's scenes last 8 and 9 s, with half a second of fade between them.
record_monitor "$work/closing.raw" 24 &
recorder=$!
pids+=($recorder)
wait_for 40 eval 'grab && ! story_in "$work/now.png"' || fail "the closing story does not end"
wait "$recorder" || true
[ -s "$work/closing.raw" ] || fail "nothing was recorded from the server"
# Levels of each half second. The tune: the loudest of the first five seconds;
# the silence: the longest run of halves under -60 dBFS; the theme: the
# loudest of the last two seconds.
read -r tune gap theme < <("$python" - "$work/closing.raw" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
step = 11025
levels = [10 * math.log10(max(1e-12, sum(float(s) * s for s in samples[i:i + step]) / step) / 32768.0 ** 2)
          for i in range(0, len(samples) - step + 1, step)]
quiet = longest = 0
for level in levels:
    quiet = quiet + 1 if level < -60 else 0
    longest = max(longest, quiet)
print("%.1f %.1f %.1f" % (max(levels[:10]), longest * 0.5, max(levels[-4:])))
PY
)
echo "the closing tune at $tune dBFS, then $gap s of silence, then the theme at $theme dBFS"
awk -v t="$tune" 'BEGIN { exit !(t > -40) }' || fail "the closing story played no tune ($tune dBFS)"
awk -v g="$gap" 'BEGIN { exit !(g >= 2.0) }' ||
  fail "the closing tune is cut off when the story ends: only $gap s of silence between it and the theme"
awk -v t="$theme" 'BEGIN { exit !(t > -40) }' || fail "the theme does not come back after the story ($theme dBFS)"
# The menu again; Play leads to the shop, which shows the story's end.
wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the story"
click_at "$px" "$py"
read -r cx cy < <("$python" "$play" at data/shop/shop.xml Calendar)
star() { grab && awk -v a="$("$python" "$play" ink "$work/now.png" "$((cx - 20)),$((cy - 20)),40,40" "#FDDE8C")" 'BEGIN {exit !(a >= 0.2)}'; }
wait_for "$draw_limit" star ||
  { cp "$work/now.png" "$out/shop.png"; fail "the shop after the story does not show the calendar in one piece over its stones"; }
cp "$work/now.png" "$out/shop-end.png"
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing in the shop"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
