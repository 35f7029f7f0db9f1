#!/usr/bin/env bash
# The buy-steps panel over the level's time bar, driven by the pointer: a click
# on its yes button charges the stars at once, and once the effect has flown to
# the time bar the bar's number rises (read back from the screen); as the
# steps arrive, a fly text ("+5 moves") in the colour of the zone the moves
# lift the budget to (bronze here) says so across the ring, beyond
# its frame, whole inside the window (no frame of it has its colour at the
# window's left edge). The probe's clock moves 4 ms a frame however long a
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
# The fly text's colour right of the ring's frame (which ends at x 164), where
# nothing else is drawn.
fly_text() {
  grab && gold=$(python3 "$src/tests/e2e/support/play.py" ink "$work/now.png" 164,70,30,40 "$zone") &&
    awk -v a="$gold" 'BEGIN {exit !(a >= 0.05)}'
}
# The whole text shows inside the window as it swells and rises: no frame of
# its life has its colour at the window's left edge, where a cut "+" would end.
# Left of the ring's frame only the label over the ring shares that colour,
# and it starts well inside the window (x 15).
band=0,0,260,200
edges=""
frames=0
for chunk in $(seq 60); do
  run_frames
  # The text shows as the steps arrive, at the end of the flight.
  if ! grep -qx 'steps 8' "$work/events"; then
    continue
  elif fly_text; then
    edges="$edges$(python3 "$src/tests/e2e/support/play.py" span "$work/now.png" "$band" "$zone" | cut -d' ' -f1) "
    frames=$((frames + 1))
    cp "$work/now.png" "$work/fly.png"
  elif [ "$frames" -gt 0 ]; then
    break
  fi
done
[ "$frames" -gt 0 ] || fail "no fly text at the ring as the steps arrived ($gold of its box is in $zone)"
# The text lives 1.2 s, 300 frames, and stays at the ring for most of them:
# reads fifty frames apart see it there four times.
[ "$frames" -ge 3 ] || fail "the fly text showed in only $frames frames read fifty frames apart"
for left in $edges; do
  [ "$left" -gt 1 ] || fail "the fly text is cut by the window's left edge (its leftmost coloured columns, frame by frame: $edges)"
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
echo "a click on yes took 10 stars, the added moves flew across the ring ($frames frames of it read), and the time bar's number rose from 3 to 8 after the flight"
