#!/usr/bin/env python3
"""Writes the game's music and sound effects into a folder (by default data/sounds).

Every score goes through the same steps: written as a MIDI file, rendered by FluidSynth with a
General MIDI sound font at 44,100 Hz, mixed down to mono at 22,050 Hz and shaped by sox, then
cut (a loop is cut from its second round, or crossfaded over its seam), faded out and brought
to its level here, and written as 16-bit PCM WAV with the plain 44-byte header.

    build.py [--out data/sounds] [--font /usr/share/sounds/sf2/FluidR3_GM.sf2] [NAME ...]
    build.py --check NAME ...   only tells whether every name is one of the sounds (exit 2 if not)
"""
import argparse
import array
import concurrent.futures
import math
import os
import subprocess
import sys
import tempfile
import wave

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from effects import EFFECTS, effect_score  # noqa: E402
from music import PIECES  # noqa: E402

RATE = 22050
FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
# Levels in dB of full scale. The music sits under the effects, whose loudness (RMS) each row
# of effects.py gives. Several effects start together in a cascade (a combo's sounds, the
# matches', a landing) over the music, and the game plays them at full volume: each file keeps
# its peaks far under full scale, so that their sum does too.
MUSIC_RMS, MUSIC_PEAK = -21.5, -7.0
EFFECT_PEAK = -10.0
# At most this many dB of an effect's peaks are held down to its ceiling (a bell's strike), so
# that it keeps its loudness; past that the whole effect is quieter.
LIMITING = 4.0
# Seconds over which a looped effect's end is blended into its start.
CROSSFADE = 0.4


def render(score, tail, work, name, sox_effects=()):
    """The score as mono float samples at RATE."""
    mid = os.path.join(work, name + ".mid")
    raw = os.path.join(work, name + ".raw.wav")
    shaped = os.path.join(work, name + ".s32")
    with open(mid, "wb") as out:
        out.write(score.midi(tail))
    # Float samples: however many voices sound at once, nothing clips before the levels are set.
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", "44100", "-o", "audio.file.format=float",
                    "-F", raw, FONT, mid],
                   check=True, stdout=subprocess.DEVNULL)
    # Raw 32-bit samples: room for the steps below before the final 16 bits.
    subprocess.run(["sox", "-V1", "-D", raw, "-t", "raw", "-b", "32", "-e", "signed-integer", "-L", shaped,
                    "remix", "-", "rate", "-v", str(RATE), "gain", "-n", "-6", *sox_effects], check=True)
    data = array.array("i")
    with open(shaped, "rb") as raw_in:
        data.frombytes(raw_in.read())
    if sys.byteorder != "little":
        data.byteswap()
    return [v / 2147483648.0 for v in data]


def at_level(samples, rms_db, peak_db, limiting=0.0):
    """Scaled to the RMS level asked for, unless that would lift the peak over `peak_db` by more
    than `limiting` dB; peaks over `peak_db` are then held down to it."""
    peak = max(abs(v) for v in samples) or 1.0
    rms = math.sqrt(sum(v * v for v in samples) / len(samples)) or 1.0
    gain = min(10 ** (rms_db / 20.0) / rms, 10 ** ((peak_db + limiting) / 20.0) / peak)
    return limited([v * gain for v in samples], 10 ** (peak_db / 20.0))


def limited(samples, ceiling):
    """Peaks over `ceiling` held down to it: a gain that falls over 3 ms before such a peak and
    comes back over about 60 ms after it, so that it never jumps (a jump would click)."""
    count = len(samples)
    need = [min(1.0, ceiling / abs(v)) if abs(v) > ceiling else 1.0 for v in samples]
    if min(need) >= 1.0:
        return samples
    reach = max(1, int(0.003 * RATE))
    # The lowest gain needed within reach of each sample, then let back up slowly: every gain
    # is at most what any sample within reach needs.
    lowest = [min(need[max(0, i - reach):i + reach + 1]) for i in range(count)]
    back = 1.0 / (0.06 * RATE)
    gain, level = [], 1.0
    for value in lowest:
        level = min(value, level + back)
        gain.append(level)
    # Smoothed over `reach` samples: each average still takes only gains that the peak allows.
    half = reach // 2
    sums = [0.0]
    for value in gain:
        sums.append(sums[-1] + value)
    out = []
    for i, v in enumerate(samples):
        lo, hi = max(0, i - half), min(count, i + half + 1)
        out.append(v * (sums[hi] - sums[lo]) / (hi - lo))
    return out


def fade_out(samples, seconds):
    count = min(len(samples), int(seconds * RATE))
    for i in range(count):
        samples[len(samples) - count + i] *= math.cos(0.5 * math.pi * (i + 1) / count) ** 2
    return samples


def crossfaded_loop(samples, start, length):
    """`length` samples from `start` whose end runs on into their start without a seam: the
    stretch after the loop is blended into its first samples."""
    blend = int(CROSSFADE * RATE)
    loop = samples[start:start + length]
    after = samples[start + length:start + length + blend]
    assert len(loop) == length and len(after) == blend, "take too short for its loop"
    for i in range(blend):
        weight = math.sin(0.5 * math.pi * i / blend) ** 2
        loop[i] = loop[i] * weight + after[i] * (1.0 - weight)
    return loop


def audible(samples):
    """The first and one past the last index of a sample above a hundredth of the peak."""
    peak = max(abs(v) for v in samples) or 1.0
    loud = [i for i, v in enumerate(samples) if abs(v) > peak * 0.01] or [0]
    return loud[0], loud[-1] + 1


def from_onset(samples):
    """Drops the silence before the first audible sample, so the sound is heard at its event."""
    return samples[max(0, audible(samples)[0] - 16):]


def write(path, samples):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def make_piece(name, work):
    compose, level = PIECES[name]
    score, loop = compose()
    if loop is not None:
        # The second round begins with the first's echo, just as the loop's start does when
        # it follows its own end: cut there and the seam is the music's own next sample.
        samples = render(score, 4, work, name)
        length = int(round(score.seconds(loop) * RATE))
        samples = samples[length:2 * length]
        assert len(samples) == length, name
    else:
        tail = 3.0 * score.bpm / 60.0
        samples = render(score, tail, work, name)
        samples = fade_out(samples[:audible(samples)[1]], 2.5)
    return at_level(samples, MUSIC_RMS + level, MUSIC_PEAK + min(0.0, level))


def make_effect(effect, work):
    score = effect_score(effect)
    samples = render(score, 2, work, effect["name"], effect["sox"])
    length = int(effect["length"] * RATE)
    if effect["loop"]:
        samples = crossfaded_loop(samples, RATE, length)
    else:
        samples = fade_out(from_onset(samples)[:length], min(0.08, effect["length"] / 3))
    return at_level(samples, effect["level"], EFFECT_PEAK, LIMITING)


def main(argv):
    global FONT
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "data", "sounds"))
    parser.add_argument("--font", default=FONT)
    parser.add_argument("--check", action="store_true", help="only check the names, make nothing")
    parser.add_argument("names", nargs="*", help="only these (file names without .wav)")
    args = parser.parse_args(argv)
    FONT = args.font
    wanted = set(args.names)
    # A misspelt name would otherwise make nothing and look like success.
    unknown = sorted(wanted - set(PIECES) - {e["name"] for e in EFFECTS})
    if unknown:
        print("no such sound: %s" % " ".join(unknown), file=sys.stderr)
        return 2
    if args.check:
        return 0
    with tempfile.TemporaryDirectory() as work:
        jobs = [(name, lambda n=name: make_piece(n, work)) for name in PIECES]
        jobs += [(e["name"], lambda e=e: make_effect(e, work)) for e in EFFECTS]
        jobs = [(name, job) for name, job in jobs if not wanted or name in wanted]
        # FluidSynth spends most of its time loading the font: a few at once.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            made = pool.map(lambda item: (item[0], item[1]()), jobs)
        for name, samples in made:
            write(os.path.join(args.out, name + ".wav"), samples)
            rms = math.sqrt(sum(v * v for v in samples) / len(samples))
            print("%-14s %6.2f s  peak %6.1f dB  rms %6.1f dB" % (
                name, len(samples) / RATE, 20 * math.log10(max(abs(v) for v in samples)), 20 * math.log10(rms)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
