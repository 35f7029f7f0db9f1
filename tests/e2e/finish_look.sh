#!/usr/bin/env bash
# The finish-level panel over the level's bars: a level that ends in the gold
# zone lights the three suns one after the other, and once the animation has
# ended they are on the screen (the suns' row read back from the screen).
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

xdotool mousemove 1 1
start_probe finish_level_probe
# The row of the three suns, from (254, 139) to (546, 231).
suns() { import -window "$window" -crop 292x92+254+139 +repage "$work/$1.png"; }
suns before

wait_for "$draw_limit" grep -qx finished "$work/events" || fail "the animation did not end: $(probe_events)"
[ "$(probe_events)" = "sun 1 sun 2 sun 3 finished" ] || fail "events were '$(probe_events)'"
# The last sun reaches the screen some frames after its event: look until it shows.
suns_shown() {
  suns after
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 3000 ] && gold_middle
}
gold_middle() {
  read -r red blue < <(convert "$work/after.png" -crop 1x1+256+56 +repage -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),[0-9]*,\([0-9]*\).*/\1 \2/p')
  [ "$red" -gt $((blue + 60)) ]
}
wait_for 30 suns_shown || true
[ "${changed%% *}" -gt 3000 ] || fail "the suns do not show ($changed pixels differ)"
# The gold sun's middle is gold: much more red than blue.
gold_middle || fail "the gold sun's middle is not gold (red $red, blue $blue)"
import -window "$window" "$work/panel.png"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "a gold finish lit sun 1, 2 and 3 in turn, and the suns show after the animation"
