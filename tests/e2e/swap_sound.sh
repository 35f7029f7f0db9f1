#!/usr/bin/env bash
# With the music off, the sound of every swap is heard whole at its own click:
# twenty swaps on the first level's board, each after a quiet of well over a
# second (the sound output rests in it), recorded from the monitor of a
# PulseAudio server of the check's own. Each click's recording must hold a
# sound as long as the shortest of the move sounds, as loud as the others,
# begun about as long after its click as the others. Skipped (77) where no
# server can be started.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
source "$(dirname "$0")/support/pulse.bash"
play_setup
quiet_board
# Diagonal stripes of the level's colours: no swap lines anything up but the
# corner's, so the swapped pair goes back and the board stays as it is.
layout=$(tr -d ' \n' <<'EOF2'
24141414
12121212
42424242
41414141
21212121
24242424
14141414
12121212
EOF2
)
start_pulse || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
music_off
start_probe level_probe -tips-seen -layout "$layout"
xdotool windowactivate "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
wait_for "$draw_limit" grep -qx laid "$work/events" || fail "the board was not laid out: $(probe_events)"
wait_for "$draw_limit" grep -qx counted "$work/events" || fail "the start count did not end: $(probe_events)"
wait_for "$draw_limit" game_plays || fail "the game plays nothing on the server"

# Two cells in the middle of the board (cells of 60 pixels from 190,70).
ax=400 ay=340 bx=460 by=340
swaps=20
raw="$work/monitor.raw"
: >"$work/clicks"
record_monitor "$raw" $((swaps * 6 + 30)) &
recorder=$!
pids+=($recorder)
start=$(date +%s.%N)
sleep 2
for ((i = 0; i < swaps; i++)); do
  xdotool mousemove --window "$window" "$ax" "$ay" click 1
  sleep 0.4
  xdotool mousemove --window "$window" "$bx" "$by"
  sleep 0.3
  date +%s.%N >>"$work/clicks"
  xdotool mousedown 1
  sleep 0.05
  xdotool mouseup 1
  # The swap and its way back, then the quiet in which the output rests.
  sleep 2.2
done
# The last swap's sound reaches the monitor before the recorder is stopped.
sleep 1
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
[ -s "$raw" ] || fail "nothing was recorded from the server"

whole=$("$python" - "$raw" "$start" "$work/clicks" <<'PY'
import struct, sys
raw, start, clicks = sys.argv[1], float(sys.argv[2]), sys.argv[3]
rate = 22050
data = open(raw, "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
# What each click's 0.6 s hold: when the first sound in it begins, and its energy.
found = []
for line in open(clicks):
    t = float(line) - start
    part = samples[max(0, int(t * rate)):max(0, int((t + 0.6) * rate))]
    loud = [i for i, s in enumerate(part) if abs(s) >= 300]
    found.append((loud[0] / rate if loud else None, sum(float(s) * s for s in part)))
# A sound heard whole is as strong as the strongest heard (the move sounds are
# alike); a tail or nothing is far weaker.
strongest = max(energy for _, energy in found)
count = 0
for n, (onset, energy) in enumerate(found):
    ok = onset is not None and energy >= 0.4 * strongest
    count += ok
    print("swap %d: begins %s s after its click, %.0f %% of the strongest%s" % (
        n + 1, "-" if onset is None else "%.3f" % onset, 100 * energy / strongest if strongest else 0,
        "" if ok else "  NOT WHOLE"), file=sys.stderr)
print(count)
PY
)
[ "$whole" -eq "$swaps" ] || fail "only $whole of $swaps swaps were heard whole at their own click"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "$whole of $swaps swaps heard whole at their own click"
