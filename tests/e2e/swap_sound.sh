#!/usr/bin/env bash
# With the music off, the sound of every swap is heard whole at its own click:
# twenty swaps on the first level's board, each after a quiet of well over a
# second (the sound output rests in it), recorded from the monitor of a
# PulseAudio server of the check's own. Each click's recording must hold a
# sound begun within 150 ms of the press, as loud as the others and without a
# break; no click may go unheard, and no sound may come away from a click.
# A sound that breaks or starts late while the machine itself stood still
# (stall_watch.cpp saw a processor run nothing for over 40 ms) is the
# machine's doing, not the game's: it is named, and not counted against the
# game. Skipped (77) where no server can be started, or where the machine
# stood still through a quarter of the swaps.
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

# Two cells in the middle of the board (cells of 60 pixels from 190,70),
# clicked from one process that also records the server's monitor and tells
# when each press was sent and when the recording began.
eval "$(xdotool getwindowgeometry --shell "$window")"
swaps=20
# Where it may have a real-time priority, the watch tells when the machine
# stood still; elsewhere it ends at once and every break counts.
"$(dirname "$exe")/tests/stall_watch" >"$work/stalls" 2>"$work/stall_watch.err" &
watch_pid=$!
pids+=($watch_pid)
"$python" "$src/tests/e2e/support/listen_swaps.py" "$work" "$X" "$Y" 400 340 460 340 "$swaps" ||
  fail "the clicks or the recording failed: $(tail -n 3 "$work/parec.out" 2>/dev/null)"
if kill "$watch_pid" 2>/dev/null; then
  wait "$watch_pid" 2>/dev/null || true
else
  echo "the machine's stalls are not watched here: $(cat "$work/stall_watch.err")"
fi
raw="$work/monitor.raw"
[ -s "$raw" ] || fail "nothing was recorded from the server"

heard=$("$python" - "$raw" "$work/reads" "$work/clicks" "$work/stalls" <<'PY'
import struct, sys
raw, reads, clicks, stalls = sys.argv[1:5]
rate = 22050
data = open(raw, "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
reads = [(float(t), int(n)) for t, n in (line.split() for line in open(reads))]
# Where a click lies in the recording (seconds from its first sample): the
# reads of the seconds around it, each of which came no sooner than the
# samples it ended were played, tell the recording's start at the latest.
def place(click):
    near = [t - n / rate for t, n in reads if click - 2 <= t <= click + 1] or [t - n / rate for t, n in reads]
    return click - min(near)
pressed = [float(line) for line in open(clicks)]
times = [place(click) for click in pressed]
stills = [(float(a), float(b), int(cpu)) for a, b, cpu in (line.split() for line in open(stalls))]
# A click's sound must begin within this long of the press; its span reaches
# further so that a late one is seen late, not missing. The recording's start
# is known to a few milliseconds: a span begins a little before its click.
due, early, span = 0.15, 0.05, 0.6
# The move sounds sound on without a break for their first fifth of a second:
# none of its hundredths is much quieter than the loudest (a break is a part
# of the sound lost, or held back).
def broken(begin):
    step = rate // 100
    peaks = [max(abs(s) for s in samples[i:i + step]) for i in range(begin + 2 * step, begin + 19 * step, step)]
    return len(peaks) < 17 or min(peaks) < 0.15 * max(peaks)
found = []
for t in times:
    first = max(0, int((t - early) * rate))
    part = samples[first:max(0, int((t + span) * rate))]
    loud = [i for i, s in enumerate(part) if abs(s) >= 300]
    found.append((loud[0] / rate - early if loud else None, sum(float(s) * s for s in part),
                  bool(loud) and broken(first + loud[0])))
# The move sounds are alike: a sound heard whole is about as strong as the
# usual one (the median); a tail is far weaker, and a sound held back until
# the output next resumes comes out with the next one, about twice as strong.
heard = sorted(energy for onset, energy, gap in found if onset is not None)
usual = heard[len(heard) // 2] if heard else 0
whole = silent = late = held = 0
for n, (onset, energy, gap) in enumerate(found):
    strong = onset is not None and 0.7 * usual <= energy <= 1.4 * usual and not gap
    in_time = onset is not None and onset <= due
    ok = strong and in_time
    whole += ok
    silent += onset is None
    late += onset is not None and not in_time
    # A sound heard, but broken or late while the machine stood still.
    still = [(a, b, cpu) for a, b, cpu in stills if b >= pressed[n] - early and a <= pressed[n] + span]
    machine = onset is not None and not ok and bool(still)
    held += machine
    print("swap %d: begins %s s after its click, %.0f %% of the usual%s%s%s" % (
        n + 1, "-" if onset is None else "%+.3f" % onset, 100 * energy / usual if usual else 0,
        ", with a break" if gap else "", "" if ok else "  NOT WHOLE AT ITS CLICK",
        ", while the machine stood still (%s)" % ", ".join(
            "%.0f ms from %+.3f s on processor %d" % ((b - a) * 1000, a - pressed[n], cpu) for a, b, cpu in still)
        if machine else ""), file=sys.stderr)
# A sound held back comes out away from its click: every sound in the
# recording lies within a click's span.
stray = 0
last = -1.0
for i, s in enumerate(samples):
    if abs(s) >= 300 and i / rate - last > 0.1:
        last = i / rate
        if not any(-early <= last - t <= span for t in times):
            stray += 1
            before = [t for t in times if t <= last]
            print("a sound at %.3f s, after no click%s" % (last, " (%.3f s after click %d)" % (
                last - before[-1], len(before)) if before else ""), file=sys.stderr)
print(whole, silent, late, stray, held)
PY
)
read -r whole silent late stray held <<<"$heard"
[ "$stray" -eq 0 ] || fail "$stray sounds came away from any click"
[ "$silent" -eq 0 ] || fail "$silent of $swaps swaps were not heard at all"
[ $((4 * held)) -le "$swaps" ] ||
  skip "the machine stood still in $held of $swaps swaps: the game's sound cannot be judged here"
[ $((whole + held)) -eq "$swaps" ] ||
  fail "only $whole of $swaps swaps were heard whole at their own click ($late late, $held held by the machine)"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
summary="$whole of $swaps swaps heard whole within 150 ms of their click"
[ "$held" -eq 0 ] || summary+="; $held broken or late while the machine stood still"
echo "$summary"
