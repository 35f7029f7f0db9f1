#!/usr/bin/env bash
# The mix as a player hears it at the default volumes: the first level played
# for a minute with the music on, swap after swap (on its board of three
# colours most lead to matches, many to cascades), recorded from the monitor
# of a PulseAudio server of the check's own. No moment reaches full scale, and
# the music sits under the effects by about as much as the sounds' data says:
# the loudest 10 ms after each swap that matched (the game scored within its
# window), their median, against the music alone before the first swap. On a
# busy machine fewer clicks land on a board at rest, so fewer swaps match:
# which ones did is the game's word, not a guess from the loudness. Skipped
# (77) where no server can be started.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
source "$(dirname "$0")/support/pulse.bash"
play_setup
start_pulse || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
start_probe level_probe -tips-seen
xdotool windowactivate "$window" 2>/dev/null || true
xdotool windowfocus --sync "$window"
wait_for "$draw_limit" grep -q '^board ' "$work/events" || fail "the board did not come to rest: $(probe_events)"
wait_for "$draw_limit" grep -qx counted "$work/events" || fail "the start count did not end: $(probe_events)"
wait_for "$draw_limit" game_plays || fail "the game plays nothing on the server"

# The swaps: neighbours chosen at random (seeded: the same ones each run), as
# window points "x1 y1 x2 y2".
swaps=45
"$python" - "$play" data/game/board/board.xml "$swaps" >"$work/swaps" <<'PY'
import importlib.util, random, sys, xml.etree.ElementTree as ET
spec = importlib.util.spec_from_file_location("play", sys.argv[1])
play = importlib.util.module_from_spec(spec)
spec.loader.exec_module(play)
doc, count = sys.argv[2], int(sys.argv[3])
root = ET.parse(doc).getroot()
rows, cols = int(root.get("rows")), int(root.get("cols"))
pick = random.Random(7)
for _ in range(count):
    r, c = pick.randrange(rows), pick.randrange(cols - 1)
    r2, c2 = (r, c + 1) if pick.random() < 0.5 or r == rows - 1 else (r + 1, c)
    print("%d %d %d %d" % (play.cell_centre(doc, rows, cols, r, c) + play.cell_centre(doc, rows, cols, r2, c2)))
PY

raw="$work/monitor.raw"
: >"$work/clicks"
# Stopped after the last swap; the limit only bounds a run whose swaps crawl.
record_monitor "$raw" 240 &
recorder=$!
pids+=($recorder)
start=$(date +%s.%N)
# The music alone first: the bed the effects are heard over.
sleep 5
while read -r x1 y1 x2 y2; do
  xdotool mousemove --window "$window" "$x1" "$y1" click 1
  sleep 0.2
  date +%s.%N >>"$work/clicks"
  xdotool mousemove --window "$window" "$x2" "$y2" click 1
  sleep 1.1
done <"$work/swaps"
sleep 1.5
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
[ -s "$raw" ] || fail "nothing was recorded from the server"

read -r peak bed loud under matched judged < <("$python" - "$raw" "$start" "$work/clicks" "$work/events" <<'PY'
import math, struct, sys
raw, start, clicks, events = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
rate = 22050
data = open(raw, "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
def db(v):
    return 20 * math.log10(max(v, 1e-9) / 32768.0)
def rms(part):
    return math.sqrt(sum(float(s) * s for s in part) / max(1, len(part)))
def loudest(part, width=rate // 100):
    return max(rms(part[i:i + width]) for i in range(0, max(1, len(part) - width), width // 2))
window = 1.3
times = [float(line) - start for line in open(clicks)]
scores = [float(line.split()[3]) - start for line in open(events) if line.startswith("score ")]
peak = max(abs(s) for s in samples)
# The recording starts a little after "start": the bed is taken well inside
# the quiet before the first swap.
bed = rms(samples[int(1.0 * rate):int((times[0] - 0.5) * rate)])
inside = [t for t in times if (t + window) * rate <= len(samples)]
# A swap that matched scored within its window (the others only swap back,
# with the swap's own soft sound); a cascade running on into the next swap's
# window scores there, and is a match's sound all the same.
matched = [t for t in inside if any(t <= s < t + window for s in scores)]
after = sorted(loudest(samples[int(t * rate):int((t + window) * rate)]) for t in matched)
loud = after[len(after) // 2] if after else 0.0
print("%.2f %.1f %.1f %.1f %d %d" % (db(peak), db(bed), db(loud), db(loud) - db(bed), len(matched), len(inside)))
PY
)
echo "peak $peak dBFS; music alone $bed dBFS RMS; $matched of $judged swaps matched, the loudest 10 ms after them $loud dBFS in the middle: the music $under dB under"
# Fewer than this and the middle is one or two cascades' luck, not the mix.
[ "$matched" -ge 8 ] || fail "only $matched of the $judged recorded swaps matched, too few to judge the mix: $(grep -c '^swap' "$work/events") swaps began"
# Full scale is 0 dB; a sample at 0.99 of it (-0.09 dB) is where clipping starts.
awk -v p="$peak" 'BEGIN { exit !(p < -0.09) }' || fail "the mix reached full scale: peak $peak dBFS"
# The data puts the music 8-10 dB under a move's sounds; cascades pile more
# sounds up, and which swaps match is the board's chance: 7-13 dB heard (about
# 9-11 dB in a run; the sounds before, 16 dB).
awk -v u="$under" 'BEGIN { exit !(u >= 7 && u <= 13) }' ||
  fail "the music sits $under dB under the effects after a matching swap, 7-13 dB wanted"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
