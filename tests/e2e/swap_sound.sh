#!/usr/bin/env bash
# With the music off, the sound of every swap is heard whole at its own click:
# twenty swaps on the first level's board, each after a quiet of well over a
# second (the sound output rests in it), recorded from the monitor of a
# PulseAudio server of the check's own. Each click's recording must hold a
# sound begun within 150 ms of the press, as loud as the others and without a
# break; no click may go unheard, and no sound may come away from a click.
# In the middle (the median swap) the sound begins within 80 ms of its press.
# A swap late or broken is the game's fault unless the machine stood still
# under that very swap: stall_watch.cpp saw a processor the game may run on
# run nothing, from before the sound began (or broke) and counted from the
# click on, for at least as long as the swap was late (or its break lasted).
# Such a swap is explained and named; the check fails on any other first, and
# is skipped (77) only where a quarter of the swaps were explained, naming
# them, or where no server can be started.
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

# The processors the game's threads (its mixing among them) may run on.
cpus=$(awk '/^Cpus_allowed_list:/ {print $2}' "/proc/$probe_pid/status")
heard=$("$python" - "$raw" "$work/reads" "$work/clicks" "$work/stalls" "$cpus" "$work/quiet" <<'PY'
import struct, sys
raw, reads, clicks, stalls, cpus, quiet = sys.argv[1:7]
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
def processors(text):
    allowed = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        allowed.update(range(int(first), int(last or first) + 1))
    return allowed
usable = processors(cpus)
# Only a processor the game may run on can hold its sound back.
stills = [(float(a), float(b), int(cpu)) for a, b, cpu in (line.split() for line in open(stalls)) if int(cpu) in usable]
# A click's sound must begin within this long of the press; its span reaches
# further so that a late one is seen late, not missing. The recording's start
# is known to a few milliseconds: a span begins a little before its click.
due, early, span = 0.15, 0.05, 0.6
# The move sounds sound on without a break for their first fifth of a second:
# none of its hundredths is much quieter than the loudest (a break is a part
# of the sound lost, or held back). The first break: where it begins (seconds
# from the sound's start) and how long it lasts; None without one.
def first_break(begin):
    step = rate // 100
    peaks = [max(abs(s) for s in samples[i:i + step]) for i in range(begin + 2 * step, begin + 19 * step, step)]
    if len(peaks) < 17:
        return (0.02 + len(peaks) / 100, 0.17 - len(peaks) / 100)
    quiet = [p < 0.15 * max(peaks) for p in peaks]
    if not any(quiet):
        return None
    at = quiet.index(True)
    length = next((n for n, q in enumerate(quiet[at:]) if not q), len(quiet) - at)
    return (0.02 + at / 100, length / 100)
found = []
for t in times:
    first = max(0, int((t - early) * rate))
    part = samples[first:max(0, int((t + span) * rate))]
    loud = [i for i, s in enumerate(part) if abs(s) >= 300]
    found.append((loud[0] / rate - early if loud else None, sum(float(s) * s for s in part),
                  first_break(first + loud[0]) if loud else None))
# The stalls that can explain a fault of a swap's sound at `at` (seconds from
# its click) lasting `length`: begun before it, and standing still at least
# that long from the click on.
def explaining(n, at, length):
    return [(a, b, cpu) for a, b, cpu in stills
            if a <= pressed[n] + at and b - max(a, pressed[n] - early) >= length]
# The move sounds are alike: a sound heard whole is about as strong as the
# usual one (the median); a tail is far weaker, and a sound held back until
# the output next resumes comes out with the next one, about twice as strong.
heard = sorted(energy for onset, energy, gap in found if onset is not None)
usual = heard[len(heard) // 2] if heard else 0
whole = silent = late = broken = explained = 0
names = []
for n, (onset, energy, gap) in enumerate(found):
    in_time = onset is not None and onset <= due
    ok = onset is not None and in_time and 0.7 * usual <= energy <= 1.4 * usual and not gap
    whole += ok
    silent += onset is None
    late += onset is not None and not in_time
    broken += gap is not None
    # A sound late or broken, as loud as the others once it began, and a
    # stall that explains each of its faults.
    causes = []
    if onset is not None and not ok and (gap or not in_time) and energy <= 1.4 * usual:
        causes = [explaining(n, onset, onset - due)] if not in_time else []
        if gap:
            causes.append(explaining(n, onset + gap[0], gap[1]))
        if not all(causes):
            causes = []
    explained += bool(causes)
    if causes:
        names.append(str(n + 1))
    print("swap %d: begins %s s after its click, %.0f %% of the usual%s%s%s" % (
        n + 1, "-" if onset is None else "%+.3f" % onset, 100 * energy / usual if usual else 0,
        ", with a break of %.0f ms %.2f s in" % (gap[1] * 1000, gap[0]) if gap else "",
        "" if ok else "  NOT WHOLE AT ITS CLICK",
        ", explained by the machine standing still (%s)" % ", ".join(
            "%.0f ms from %+.3f s on processor %d" % ((b - a) * 1000, a - pressed[n], cpu)
            for a, b, cpu in sorted(set(sum(causes, []))))
        if causes else ""), file=sys.stderr)
# A sound held back comes out away from its click: every sound in the
# recording, from the quiet before the first click on, lies within a click's
# span. Before that quiet the level's start sounds may still play.
stray = 0
last = -1.0
judged_from = int(open(quiet).read())
for i, s in enumerate(samples[judged_from:], judged_from):
    if abs(s) >= 300 and i / rate - last > 0.1:
        last = i / rate
        if not any(-early <= last - t <= span for t in times):
            stray += 1
            before = [t for t in times if t <= last]
            print("a sound at %.3f s, after no click%s" % (last, " (%.3f s after click %d)" % (
                last - before[-1], len(before)) if before else ""), file=sys.stderr)
onsets = sorted(onset for onset, energy, gap in found if onset is not None)
middle = onsets[len(onsets) // 2] if onsets else 0
print(whole, silent, late, broken, stray, explained, ",".join(names) or "-", "%.0f" % (1000 * middle))
PY
)
read -r whole silent late broken stray explained which middle <<<"$heard"
# The game's faults first: a stall elsewhere excuses none of them.
[ "$stray" -eq 0 ] || fail "$stray sounds came away from any click"
[ "$silent" -eq 0 ] || fail "$silent of $swaps swaps were not heard at all"
[ $((whole + explained)) -eq "$swaps" ] ||
  fail "only $whole of $swaps swaps were heard whole at their own click ($late late, $broken broken;" \
    "$explained explained by the machine standing still)"
# Resumed, the output plays the swap's sound first: one that played the
# quiet it held from before its pause first would put every sound a whole
# buffer (about 90 ms) later, still within the bound above.
[ "$middle" -le 80 ] || fail "the swaps' sounds began $middle ms after their clicks in the middle, more than 80 ms"
[ $((4 * explained)) -le "$swaps" ] ||
  skip "the game's sound cannot be judged here: swaps $which (of $swaps) were late or broken under a stall" \
    "long enough to explain them, the others whole"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
summary="$whole of $swaps swaps heard whole within 150 ms of their click, $middle ms after it in the middle"
[ "$explained" -eq 0 ] || summary+="; $explained late or broken, explained by the machine standing still"
echo "$summary"
