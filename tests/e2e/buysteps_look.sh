#!/usr/bin/env bash
# The buy-steps panel over the level's time bar, driven by the pointer: a click
# on its yes button charges the stars at once, and once the effect has flown to
# the time bar the bar's number rises (read back from the screen); as the
# steps arrive, a fly text ("+5 moves: 1 sun in reach") in the colour of the
# zone the moves lift the budget to (bronze here) says so above the board,
# clear of the ring's number and apart from the ring's label: every letter of
# it reads there, in the strip between the label and the board's right edge.
# The probe's clock moves 4 ms a frame however long a
# frame takes, and holds while the script reads a frame: the check reads the
# same frames of the fly text's life, every fiftieth, on a loaded machine as on
# a calm one.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

xdotool mousemove 1 1
start_probe buy_steps_probe -frame-step 4
# The number in the middle of the time bar at (90, 100).
number() { import -window "$window" -crop 60x44+60+78 +repage "$work/$1.png"; }
# The number is there once the bar is drawn (not all black).
number_drawn() { number before && [ "$(convert "$work/before.png" -format '%[fx:maxima]' info:)" != 0 ]; }
wait_for 30 number_drawn || fail "the time bar's number was not drawn"

# The clock holds from before the click: the flight starts only as the script
# lets the frames run, fifty at a time (SIGUSR2), each time waiting for the
# probe's "held N", its N-th hold on screen.
holds=1
kill -USR1 "$probe_pid"
wait_for "$draw_limit" grep -qx "held $holds" "$work/events" || fail "the probe's clock did not hold: $(probe_events)"
run_frames() {
  holds=$((holds + 1))
  kill -USR2 "$probe_pid"
  wait_for "$draw_limit" grep -qx "held $holds" "$work/events" || fail "the probe did not run its frames: $(probe_events)"
}
xdotool mousemove --window "$window" 320 365
sleep 0.3
xdotool click --window "$window" 1
wait_for "$draw_limit" grep -qx 'stars 10' "$work/events" || fail "no purchase: $(probe_events)"
# The fly text takes the colour of the zone the moves lift the budget to: 8
# moves lie in the bronze zone.
zone=$(sed -n 's/.* BronzeColor="\([0-9A-Fa-f]\{6\}\)".*/#\1/p' data/game/game.xml | head -n1)
[ -n "$zone" ] || fail "no BronzeColor in the game's layout"
# The strip above the board (whose frame starts at y 50) right of the ring's
# label (which ends before x 176) to the board's right edge (x 690): nothing
# else of the zone's colour is drawn there.
strip=176,0,514,48
words="+5 moves: 1 sun in reach"
fly_text() {
  grab && gold=$(python3 "$src/tests/e2e/support/play.py" ink "$work/now.png" "$strip" "$zone") &&
    awk -v a="$gold" 'BEGIN {exit !(a >= 0.01)}'
}
# Each letter's top as found in the strip ("-" for one not found).
read_letters() { python3 "$src/tests/e2e/support/play.py" letters "$work/now.png" "$strip" "$words" data/fonts/body.fnt; }
edges=""
read=""
frames=0
for chunk in $(seq 60); do
  run_frames
  # The text shows as the steps arrive, at the end of the flight.
  if ! grep -qx 'steps 8' "$work/events"; then
    continue
  elif fly_text; then
    edges="$edges$(python3 "$src/tests/e2e/support/play.py" span "$work/now.png" "$strip" "$zone" | tr ' ' -) "
    [ -n "$read" ] || read=$(read_letters)
    frames=$((frames + 1))
    cp "$work/now.png" "$work/fly.png"
  elif [ "$frames" -gt 0 ]; then
    break
  fi
done
[ "$frames" -gt 0 ] || fail "no fly text above the board as the steps arrived ($gold of the strip is in $zone)"
# The text lives 2.5 s, 625 frames, and stands clear in its colour for the
# first part of them: reads fifty frames apart see it there three times.
[ "$frames" -ge 3 ] || fail "the fly text showed in only $frames frames read fifty frames apart"
for letter in $read; do
  [ "$letter" != "-" ] || fail "the fly text does not read '$words' above the board (letters' tops: $read; spans: $edges)"
done
# The clock runs again.
kill -USR1 "$probe_pid"
wait_for "$draw_limit" grep -qx 'steps 8' "$work/events" || fail "the steps did not arrive: $(probe_events)"
purchase=$(grep -v '^held ' "$work/events" | grep -v '^ready$' | tr '\n' ' ' | sed 's/ $//')
[ "$purchase" = "stars 10 steps 8" ] || fail "events were '$purchase'"
# The new number reaches the screen a frame or more after the event.
number_changed() {
  number after
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 20 ]
}
wait_for 30 number_changed || fail "the time bar's number looks the same ($changed pixels differ)"
import -window "$window" "$work/panel.png"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "a click on yes took 10 stars, the added moves were said above the board, clear of the ring ($frames frames of it read, letters at $read), and the time bar's number rose from 3 to 8 after the flight"
