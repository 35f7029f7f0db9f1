#!/usr/bin/env bash
# The end of the story on the real program, seen and heard. A player whose
# last level made the calendar's last stage comes to the shop from the menu:
# the last stone falls, the shop character leaves and the closing story plays
# its own tune with the theme stopped. The story stops its tune when its last
# scene ends and the theme comes back: the tune must have ended, faded, before
# that, or it is cut off at full level. Recorded from the monitor of a
# PulseAudio server of the check's own, from the story's first picture: the
# tune, then a stretch of silence, then the theme. Back from the menu, the shop
# shows the calendar in one piece over the stones it replaces (its gold star in
# the middle, where the stones are grey). The shop and the story are kept in
# story_end/ beside the test. Skipped (77) where no server can be started.
set -euo pipefail
out="$(pwd)/story_end"
# The support's helpers run python3: the system's, which is quick to start.
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
source "$(dirname "$0")/support/tip_text.bash"
source "$(dirname "$0")/support/pulse.bash"
start_pulse || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
rm -rf "$out"
mkdir -p "$out"
play_setup
make_player Ann
profile="$XDG_DATA_HOME/Vesperquarry/profiles/00000001.xml"

# The third act's last stage made, 20 stars earned toward the next and 800 to
# spend; every tip before the calendar's seen. The shop builds the pyramid's
# last course, brings the sixth element and, once its panel is closed,
# announces the calendar's act: its stones rise with the stars won in levels.
# A click on its place says how many more: the act's stages' needs less the
# 20 earned, whatever the stars held.
calendar_act() {
  printf '<?xml version="1.0"?>\n<Props Player="Ann">\n'
  printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />\n'
  printf '<prop Name="gp_CurrentAct" Val="2" Type="UInt" />\n'
  printf '<prop Name="gp_CurrentStage" Val="4" Type="UInt" />\n'
  printf '<prop Name="gp_LastPyramidStage" Val="3" Type="UInt" />\n'
  printf '<prop Name="gp_EarnedStars" Val="20" Type="ULong" />\n'
  printf '<prop Name="pi_Stars" Val="800" Type="ULong" />\n'
  for colour in 0 1 2 3 4; do
    printf '<prop Name="iu_ItemAvailable_%s_0" Val="1" Type="Bool" />\n' "$colour"
  done
  tips_seen
  printf '</Props>\n'
}
tips_seen() {
  for tip in $(seq 0 34); do
    printf '<prop Name="tut_TutorialShowed_%s" Val="1" Type="Bool" />\n' "$tip"
  done
}
calendar_act >"$profile"
chmod 600 "$profile"
missing=$(sed -n '/<Act3 /,/<\/Act3>/s/.*needStars="\([0-9]*\)".*/\1/p' data/balance.xml | awk '{s += $1} END {print s - 20}')
[ "$missing" -gt 0 ] || fail "no stars needed by the calendar's act in the balance"
xdotool mousemove 1 1
start_to_main_menu
read -r px py < <("$python" "$play" at data/mainmenu/mainmenu.xml PlayButton)
click_at "$px" "$py"
# The sixth element's panel, closed by its OK (its teal button, beside the caption).
read -r ox oy < <("$python" "$play" at data/shop/unlockelementpanel.xml NoButton)
wait_for 60 eval 'is_teal "$(colour_in_window "$((ox - 50))" "$((oy + 6))")"' || { grab; cp "$work/now.png" "$out/failed.png"; fail "no panel brings the sixth element"; }
click_at "$ox" "$oy"
wait_for "$draw_limit" tip_shows || { cp "$work/now.png" "$out/failed.png"; fail "no tip announces the calendar's act"; }
cp "$work/now.png" "$out/calendar-act.png"
tip_reads "in levels" || fail "the calendar's act tip does not say that the stars are won in levels"
read -r tx ok_y < <(tip_ok "$src/data/tutorial/selecttipshop.xml")
close_tip_at "$tx" "$ok_y"
read -r cx cy < <("$python" "$play" at data/shop/shop.xml CalendarPlaceButton)
click_at "$cx" "$cy"
wait_for "$draw_limit" tip_shows || { cp "$work/now.png" "$out/failed.png"; fail "no tip after a click on the calendar's place"; }
cp "$work/now.png" "$out/calendar-place.png"
tip_reads "win $missing more" || fail "the calendar's place does not say that $missing more stars are to be won"
read -r tx ok_y < <(tip_ok "$src/data/tutorial/selecttipshop.xml")
close_tip_at "$tx" "$ok_y"
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing in the calendar's act"

# Past the opening story, in the calendar's act (the last of four) with its
# five stages made and four shown built; every tip before the calendar's seen.
props() {
  printf '<?xml version="1.0"?>\n<Props Player="Ann">\n'
  printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />\n'
  printf '<prop Name="gp_CurrentAct" Val="3" Type="UInt" />\n'
  printf '<prop Name="gp_CurrentStage" Val="5" Type="UInt" />\n'
  printf '<prop Name="gp_LastPyramidStage" Val="4" Type="UInt" />\n'
  for colour in 0 1 2 3 4 5; do
    printf '<prop Name="iu_ItemAvailable_%s_0" Val="1" Type="Bool" />\n' "$colour"
  done
  tips_seen
  printf '</Props>\n'
}
props >"$profile"
chmod 600 "$profile"
grep -q '<Stages count="5">' data/balance.xml || fail "the calendar's act has not five stages in the balance"

start_to_main_menu
wait_for "$draw_limit" game_plays || fail "the game plays nothing on the server"
click_at "$px" "$py"
# The stone's fall and the character's leaving take a few seconds.
wait_for 60 eval 'grab && story_in "$work/now.png"' || { cp "$work/now.png" "$out/failed.png"; fail "no closing story"; }
cp "$work/now.png" "$out/story.png"
# The story's scenes last 8 and 9 s, with half a second of fade between them.
record_monitor "$work/story.raw" 24 &
recorder=$!
pids+=($recorder)
wait_for 40 eval 'grab && ! story_in "$work/now.png"' || fail "the closing story does not end"
wait "$recorder" || true
[ -s "$work/story.raw" ] || fail "nothing was recorded from the server"

# Levels of each half second: the tune, then silence, then the theme.
read -r tune gap theme < <("$python" - "$work/story.raw" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
step = 11025
levels = [10 * math.log10(max(1e-12, sum(float(s) * s for s in samples[i:i + step]) / step) / 32768.0 ** 2)
          for i in range(0, len(samples) - step + 1, step)]
# The tune: the first five seconds; the silence: the longest run of halves
# under -60 dBFS; the theme: the loudest of the last two seconds.
quiet = longest = 0
for level in levels:
    quiet = quiet + 1 if level < -60 else 0
    longest = max(longest, quiet)
print("%.1f %.1f %.1f" % (max(levels[:10]), longest * 0.5, max(levels[-4:])))
PY
)
echo "the closing tune at $tune dBFS, then $gap s of silence, then the theme at $theme dBFS"
awk -v t="$tune" 'BEGIN { exit !(t > -40) }' || fail "the closing story played no tune ($tune dBFS)"
awk -v g="$gap" 'BEGIN { exit !(g >= 1.0) }' ||
  fail "the closing tune is cut off when the story ends: only $gap s of silence between it and the theme"
awk -v t="$theme" 'BEGIN { exit !(t > -40) }' || fail "the theme does not come back after the story ($theme dBFS)"

# The menu again; Play leads to the shop, which shows the story's end.
wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the story"
click_at "$px" "$py"
read -r cx cy < <("$python" "$play" at data/shop/shop.xml Calendar)
star() { grab && awk -v a="$("$python" "$play" ink "$work/now.png" "$((cx - 20)),$((cy - 20)),40,40" "#FDDE8C")" 'BEGIN {exit !(a >= 0.2)}'; }
wait_for "$draw_limit" star || { cp "$work/now.png" "$out/shop.png"; fail "the shop after the story does not show the calendar in one piece over its stones"; }
cp "$work/now.png" "$out/shop.png"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "the closing tune ends before its story; the shop then shows the calendar in one piece"
