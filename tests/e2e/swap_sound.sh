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
# The striped board: no swap in its middle lines anything up, so the swapped
# pair goes back and the board stays as it is.
layout=$striped_layout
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

heard=$("$python" - "$raw" "$start" "$work/clicks" <<'PY'
import struct, sys
raw, start, clicks = sys.argv[1], float(sys.argv[2]), sys.argv[3]
rate = 22050
data = open(raw, "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
# The recording's first sample is taken a little after "start" (the recorder
# has to start and connect; longer on a busy machine), so the recording's
# clock runs that much behind: a sound can seem to begin a little before its
# click. Clicks are seconds apart, so a click's span begins "early" before it.
early = 0.3
# What each click's span holds: when the first sound in it begins, and its energy.
found = []
for line in open(clicks):
    t = float(line) - start
    part = samples[max(0, int((t - early) * rate)):max(0, int((t + 0.6) * rate))]
    loud = [i for i, s in enumerate(part) if abs(s) >= 300]
    found.append((loud[0] / rate - early if loud else None, sum(float(s) * s for s in part)))
# The move sounds are alike: a sound heard whole is about as strong as the
# usual one (the median); a tail is far weaker, and a sound held back until
# the output next resumes comes out with the next one, about twice as strong.
heard = sorted(energy for onset, energy in found if onset is not None)
usual = heard[len(heard) // 2] if heard else 0
whole = silent = 0
for n, (onset, energy) in enumerate(found):
    ok = onset is not None and 0.7 * usual <= energy <= 1.4 * usual
    whole += ok
    silent += onset is None
    print("swap %d: begins %s s after its click, %.0f %% of the usual%s" % (
        n + 1, "-" if onset is None else "%+.3f" % onset, 100 * energy / usual if usual else 0,
        "" if ok else "  NOT WHOLE"), file=sys.stderr)
# A sound held back comes out away from its click: every sound in the
# recording lies within a click's span.
times = [float(line) - start for line in open(clicks)]
stray = 0
last = -1.0
for i, s in enumerate(samples):
    if abs(s) >= 300 and i / rate - last > 0.1:
        last = i / rate
        if not any(-early <= last - t <= 0.6 for t in times):
            stray += 1
            before = [t for t in times if t <= last]
            print("a sound at %.3f s, after no click%s" % (last, " (%.3f s after click %d)" % (
                last - before[-1], len(before)) if before else ""), file=sys.stderr)
print(whole, silent, stray)

PY
)
read -r whole silent stray <<<"$heard"
# A click now and then (one in twenty) brings no sound at all, whether the
# output rests or not; a sound cut to its tail or heard late is the fault.
[ "$stray" -eq 0 ] || fail "$stray sounds came away from any click"
[ $((whole + silent)) -eq "$swaps" ] || fail "only $whole of $swaps swaps were heard whole at their own click"
[ "$silent" -le 2 ] || fail "$silent of $swaps swaps were not heard at all"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "$whole of $swaps swaps heard whole at their own click, $silent not at all"
