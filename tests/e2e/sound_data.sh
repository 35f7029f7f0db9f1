#!/usr/bin/env bash
# The shipped sounds (made by tools/sounds/make, committed) are what the game reads and what a
# finished game plays: every file the data names is there and nothing else lies beside them;
# each is plain 16-bit PCM WAV of at least 22,050 Hz; no sample clips; the music is as long as
# it should be; the looped ones run into their own start without a jump; the mix has headroom
# (peaks under their ceilings, a cascade's sounds together under full scale) and the music sits
# 8-10 dB under the effects; the opening story's music fits under the theme it plays over; the
# closing story's ends within its scenes; and together they stay small. Needs only Python, not
# the tools that made them.
set -euo pipefail
source_dir=$2
# Debian's interpreter: a version manager's shim in front of python3 costs seconds a call.
/usr/bin/python3 - "$source_dir/data" <<'PY'
import array, math, os, re, struct, sys, wave

data = sys.argv[1]
sounds = os.path.join(data, "sounds")
failures = []

def fail(text):
    failures.append(text)

# Every sound path the data names: the game's sound table and the buttons' "Sounds".
named = {}
for folder, _, files in os.walk(data):
    for name in files:
        if not name.endswith(".xml"):
            continue
        path = os.path.join(folder, name)
        text = open(path, encoding="utf-8").read()
        where = os.path.relpath(path, data)
        for found in re.findall(r'[>"]\s*(sounds[/\\][^<"]+\.wav)\s*[<"]', text, re.IGNORECASE):
            named.setdefault(found.replace("\\", "/").lower()[len("sounds/"):], where)
        for attrs in re.findall(r"<Sounds\b([^>]*)>", text):
            for key, value in re.findall(r'(\w+)="([^"]*)"', attrs):
                if key not in ("Click", "Hover"):
                    fail("%s: a button's Sounds has no %s" % (where, key))
                elif not value.lower().startswith("sounds/"):
                    fail("%s: %s=%s is not in sounds/" % (where, key, value))
present = sorted(n for n in os.listdir(sounds) if n.endswith(".wav"))
for name in sorted(set(named) - set(present)):
    fail("%s names sounds/%s, which is missing" % (named[name], name))
for name in sorted(set(present) - set(named)):
    fail("sounds/%s is named by no data file" % name)
if not any("<Sounds" in open(os.path.join(f, n), encoding="utf-8").read()
           for f, _, ns in os.walk(os.path.join(data, "mainmenu")) for n in ns if n.endswith(".xml")):
    fail("no button of the main menu's screens has a sound")

LOOPS = {"maintheme.wav", "waterfall.wav", "hum.wav"}
# Seconds: the main theme at least a minute, the closing story's music at least its first scene
# (and no longer than its scenes, below); the opening story's, over the theme, may be a sting of
# a few seconds (see below).
MUSIC = {"maintheme.wav": 60.0, "comics1.wav": 2.0, "comics2.wav": 8.0}

def samples(name):
    path = os.path.join(sounds, name)
    raw = open(path, "rb").read()
    # The engine's reader wants the samples right after a plain PCM format.
    if raw[0:4] != b"RIFF" or raw[8:16] != b"WAVEfmt " or struct.unpack("<IH", raw[16:22]) != (16, 1) \
            or raw[36:40] != b"data" or struct.unpack("<I", raw[40:44])[0] != len(raw) - 44:
        fail("%s: not a plain 44-byte-header PCM WAV" % name)
        return None, 0
    with wave.open(path) as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        frames = w.readframes(w.getnframes())
    if width != 2 or rate < 22050 or channels not in (1, 2):
        fail("%s: %d bits, %d Hz, %d channels (16 bits and at least 22050 Hz wanted)"
             % (name, width * 8, rate, channels))
        return None, 0
    values = array.array("h", frames)
    if sys.byteorder != "little":
        values.byteswap()
    # One value a frame: the channels' mean.
    return [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)], rate

def db(value):
    return 20 * math.log10(max(value, 1e-9) / 32768.0)

def rms(values):
    return math.sqrt(sum(v * v for v in values) / max(1, len(values)))

loaded, rates = {}, {}
for name in present:
    values, rate = samples(name)
    loaded[name], rates[name] = values, rate
    if values is None:
        continue
    seconds = len(values) / rate
    peak = max(abs(v) for v in values)
    if peak >= 32767 * 0.97:
        fail("%s: peak %.1f dB, clipped or about to" % (name, db(peak)))
    if peak < 32768 * 0.01:
        fail("%s: peak %.1f dB, hardly heard" % (name, db(peak)))
    if name in MUSIC:
        if seconds < MUSIC[name]:
            fail("%s: %.1f s, at least %.0f s wanted" % (name, seconds, MUSIC[name]))
    elif seconds > 8.0:
        fail("%s: %.1f s, long for an effect" % (name, seconds))
    if name in LOOPS:
        # The seam bends the wave no more than the sound does nearly everywhere: the first
        # sample against the line through the last two, and the second against the line
        # through the last and the first (a loop cut off its beat breaks the line).
        bends = sorted(abs(values[i + 2] - 2 * values[i + 1] + values[i]) for i in range(len(values) - 2))
        usual = bends[int(len(bends) * 0.95)]
        seam = max(abs(values[0] - 2 * values[-1] + values[-2]), abs(values[1] - 2 * values[0] + values[-1]))
        if seam > usual:
            fail("%s: the loop's seam bends the wave by %d, more than 95 %% of its samples do (%d)"
                 % (name, seam, usual))
        window = rate // 2
        end, start = db(rms(values[-window:])), db(rms(values[:window]))
        if abs(end - start) > 4.0:
            fail("%s: the loop ends at %.1f dB and starts at %.1f dB" % (name, end, start))
    elif name not in MUSIC:
        # Effects start at once: a sound late on its event sounds like another event's.
        onset = next((i for i, v in enumerate(values) if abs(v) >= peak * 0.05), 0)
        if onset > rate * 0.05:
            fail("%s: silent for its first %.0f ms" % (name, 1000.0 * onset / rate))
        if abs(values[-1]) > peak * 0.05:
            fail("%s: cut off while still sounding" % name)

# The mix. The game plays every sound and the music at full volume by default (the shipped
# settings' 1), so the files' own levels are the mix's. Several effects start in the same frame
# in a cascade, and sums of them must stay under full scale: each effect's peak stays under a
# ceiling, the music's under another.
EFFECT_CEILING, MUSIC_CEILING = -10.0, -7.0

# The files that could be read.
good = {n for n, values in loaded.items() if values}

def wave_of(name):
    return loaded[name]

for name in sorted(good):
    values = loaded[name]
    ceiling = MUSIC_CEILING if name in MUSIC else EFFECT_CEILING
    if db(max(abs(v) for v in values)) > ceiling + 0.05:
        fail("%s: peak %.1f dB, over the ceiling of %.0f dB" % (name, db(max(abs(v) for v in values)), ceiling))

def loudest(values, rate=22050):
    """The RMS of the loudest 10 ms."""
    width = rate // 100
    return max(rms(values[i:i + width]) for i in range(0, max(1, len(values) - width), width // 2))

def together(*waves):
    """The sounds started at once, summed."""
    return [sum(w[i] for w in waves if i < len(w)) for i in range(max(map(len, waves)))]

# A cascade step's sounds: a combo of ten or more plays the top combo sound twice and the rest's
# beside it, with a match's and a landing's, all in the same frame, over the theme at its peak.
# A voice in the middle reaches each of the two output channels at -3 dB.
CASCADE = ["combo5.wav", "combo5.wav", "combo4.wav", "matching3.wav", "fall3.wav"]
if all(n in good for n in CASCADE + ["maintheme.wav"]):
    summed = max(abs(v) for v in together(*[wave_of(n) for n in CASCADE]))
    worst = (summed + max(abs(v) for v in wave_of("maintheme.wav"))) * math.sqrt(0.5)
    if worst >= 32767 * 0.97:
        fail("a cascade's sounds over the theme reach %.1f dB of full scale" % db(worst))

# The music sits 8-10 dB under the effects a move sets off, as heard: the theme's RMS against
# the loudest 10 ms of a match's sound and a combo sound started together (the game starts them
# in the same frame), the median over every pair.
matches = [wave_of(n) for n in sorted(good) if re.fullmatch(r"matching\d\.wav", n)]
combos = [wave_of(n) for n in sorted(good) if re.fullmatch(r"combo\d\.wav", n)]
heard = sorted(loudest(together(m, c)) for m in matches for c in combos)
if heard and "maintheme.wav" in good:
    under = db(heard[len(heard) // 2]) - db(rms(wave_of("maintheme.wav")))
    if not 8.0 <= under <= 10.0:
        fail("the theme sits %.1f dB under the effects of a move, 8-10 dB wanted" % under)

# The opening story's music plays over the main theme, which goes on under it from wherever it
# is: at least 6 dB under the theme, and either a sting of a few seconds or a sound without a
# beat of its own, which would clash with the theme's. A beat is a train of attacks: rises of
# the energy above a few hundred hertz (the wave's slope) over what the 100 ms before held.
def attacks_per_second(values, rate=22050):
    slope = [values[i] - values[i - 1] for i in range(1, len(values))]
    hop = rate // 40
    energy = [10 * math.log10(max(1e-2, rms(slope[i:i + 2 * hop]) ** 2))
              for i in range(0, len(slope) - 2 * hop, hop)]
    rises = [energy[i] - max(energy[i - 4:i]) for i in range(4, len(energy))]
    return sum(1 for r in rises if r >= 1.5) * rate / float(len(values))

if "comics1.wav" in good and "maintheme.wav" in good:
    story, theme = wave_of("comics1.wav"), wave_of("maintheme.wav")
    under = db(rms(theme)) - db(rms(story))
    if under < 6.0:
        fail("comics1.wav, played over the theme, sits only %.1f dB under it, 6 dB wanted" % under)
    if len(story) > 6 * 22050:
        own, theirs = attacks_per_second(story), attacks_per_second(theme)
        if own > 0.2:
            fail("comics1.wav, played over the theme, has a beat of its own: %.2f attacks a second "
                 "(the theme's %.2f), at most 0.2 wanted" % (own, theirs))
# The closing story stops its music when its last scene ends: the music ends, faded, within the
# scenes' lengths, or it is cut off at full level. Its file is the sound table's "Comics2".
table = open(os.path.join(sounds, "gamesounds.xml"), encoding="utf-8").read()
closing = re.search(r"<Comics2>\s*sounds[/\\]([^<\s]+)\s*</Comics2>", table, re.IGNORECASE)
comics = open(os.path.join(data, "comics", "comics.xml"), encoding="utf-8").read()
scenes = re.search(r"<Comics2\b[^>]*>(.*?)</Comics2>", comics, re.DOTALL)
lengths = [float(t) for t in re.findall(r'<Scene\d+\b[^>]*\bTimeShowing="([^"]+)"', scenes.group(1))] if scenes else []
if not closing or not lengths:
    fail("no closing story's music in gamesounds.xml or no scene lengths in comics.xml's Comics2")
elif closing.group(1).lower() in good:
    music = wave_of(closing.group(1).lower())
    seconds = len(music) / float(rates[closing.group(1).lower()])
    if seconds > sum(lengths):
        fail("%s: %.1f s, longer than the closing story's scenes (%s s): cut off when they end"
             % (closing.group(1), seconds, " + ".join("%g" % t for t in lengths)))
    if abs(music[-1]) > max(abs(v) for v in music) * 0.05:
        fail("%s: cut off while still sounding" % closing.group(1))
total = sum(os.path.getsize(os.path.join(sounds, n)) for n in present)
if total > 12 * 1024 * 1024:
    fail("data/sounds holds %.1f MB, at most 12 MB wanted" % (total / 1048576.0))

for text in failures:
    print(text)
sys.exit(1 if failures else 0)
PY
