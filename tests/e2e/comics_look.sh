#!/usr/bin/env bash
# The opening story from the shipped data, on the real engine and pointer: the
# first scene's framed panel shows once the fade from black has cleared, Next
# after the caption brings the second scene's gem, and Skip fades to black
# and ends the story. The closing story's first panel shows the finished
# pyramid of gold blocks. A panel of each story is kept in comics_look/
# beside the test.
set -euo pipefail
out="$(pwd)/comics_look"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"

is_gold() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$r" -gt 150 ] && [ "$g" -gt 90 ] && [ "$b" -lt 120 ]
}
is_violet() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$b" -gt 150 ] && [ "$r" -gt 90 ] && [ "$g" -lt "$r" ]
}
is_black() {
  local r g b
  read -r r g b < <(rgb_in_window "$1" "$2")
  [ "$r" -lt 12 ] && [ "$g" -lt 12 ] && [ "$b" -lt 12 ]
}

# A click where the pointer already rests, so that the button under it is hovered first.
press() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool click --window "$window" 1
}

xdotool mousemove 1 1
start_probe comics_probe -kind 0
# The panel (520 x 340 around (400, 260)) zooms slowly about its centre: its
# gold frame crosses the middle row near x 140 in the first seconds.
wait_for "$draw_limit" is_gold 142 260 || fail "no panel frame at the left: $(colour_in_window 142 260)"
is_violet 400 260 && fail "the gem shows in the first scene"
# The caption comes at 1 s; Next after it moves to the second scene, whose gem
# fills the middle once its fade has passed. A loaded machine runs the game's
# time slower than the clock's: the waits are long, and end as soon as they can.
wait_for "$draw_limit" grep -qx captions "$work/events" || fail "no caption: $(probe_events)"
import -window "$window" "$out/opening.png" 2>/dev/null || true
press 710 564
wait_for "$draw_limit" grep -qx "scene 1" "$work/events" || fail "Next did not change the scene: $(probe_events)"
wait_for "$draw_limit" is_violet 400 260 || fail "no gem after Next: $(colour_in_window 400 260)"
# Skip fades everything, the buttons too, to black and ends the story.
press 90 564
wait_for "$draw_limit" grep -qx finished "$work/events" || fail "the story did not end: $(probe_events)"
for point in "400 260" "90 564" "710 564"; do
  is_black $point || fail "not black at $point after Skip: $(colour_in_window $point)"
done

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"

# The closing story: its first panel zooms out from the pyramid's top to the
# whole pyramid, whose lit blocks stand right of the middle, under the caption.
start_probe comics_probe -kind 1
wait_for "$draw_limit" grep -qx captions "$work/events" || fail "no caption in the closing story: $(probe_events)"
wait_for "$draw_limit" is_gold 470 300 || fail "no gold pyramid in the closing story: $(colour_in_window 470 300)"
import -window "$window" "$out/closing.png" 2>/dev/null || true
python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing the closing story: $(cat "$work/probe.err")"
echo "the opening story shows its panels, moves on with Next and fades out with Skip; the closing one shows the pyramid"
