#!/usr/bin/env python3
"""Writes a short PCM WAV with the plain 44-byte header: a sine tone, a click, noise or a melody.

    wavgen.py out.wav tone --freq 880 --ms 150
    wavgen.py out.wav click --ms 30 --bits 8 --channels 1
    wavgen.py out.wav silence --ms 100
    wavgen.py out.wav noise --ms 500
    wavgen.py out.wav melody --notes 523,659,0,784 --ms 120   (--ms per note, 0 a rest)
"""
import argparse
import math
import random
import struct
import sys


def samples(kind, freq, count, rate, volume):
    # A short linear fade at both ends keeps tones from popping.
    fade = max(1, min(count // 10, rate // 200))
    noise = random.Random(1)
    for i in range(count):
        if kind == "silence":
            yield 0.0
            continue
        if kind == "noise":
            # Seeded, so the same command always writes the same file.
            envelope = min(1.0, i / fade, (count - 1 - i) / fade)
            yield volume * envelope * (2.0 * noise.random() - 1.0)
            continue
        if kind == "click":
            # A decaying burst of a high tone.
            yield volume * math.sin(2 * math.pi * freq * i / rate) * math.exp(-8.0 * i / count)
            continue
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        yield volume * envelope * math.sin(2 * math.pi * freq * i / rate)


def encode(value, bits):
    value = max(-1.0, min(1.0, value))
    if bits == 8:
        return struct.pack("<B", int(round(value * 127)) + 128)
    return struct.pack("<h", int(round(value * 32767)))


def wav_bytes(kind, freq, ms, rate, bits, channels, volume, notes=()):
    count = rate * ms // 1000
    frames = bytearray()
    # A melody is a row of tones of one length each; a note of 0 Hz is a rest.
    parts = [("tone" if note > 0 else "silence", note) for note in notes] if kind == "melody" \
        else [(kind, freq)]
    for part_kind, part_freq in parts:
        for value in samples(part_kind, part_freq, count, rate, volume):
            frames += encode(value, bits) * channels
    block = channels * bits // 8
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block, block, bits)
    header += b"data" + struct.pack("<I", len(frames))
    return header + bytes(frames)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("kind", choices=["tone", "click", "silence", "noise", "melody"])
    parser.add_argument("--freq", type=float, help="Hz (default: tone 880, click 3000)")
    parser.add_argument("--ms", type=int, default=150, help="length in milliseconds (of each note of a melody)")
    parser.add_argument("--notes", default="", help="melody: comma-separated Hz, 0 for a rest")
    parser.add_argument("--rate", type=int, default=22050)
    parser.add_argument("--bits", type=int, choices=[8, 16], default=16)
    parser.add_argument("--channels", type=int, choices=[1, 2], default=1)
    parser.add_argument("--volume", type=float, default=0.5, help="0..1")
    args = parser.parse_args(argv)
    freq = args.freq if args.freq is not None else (3000.0 if args.kind == "click" else 880.0)
    notes = [float(note) for note in args.notes.split(",") if note.strip()]
    if args.kind == "melody" and not notes:
        parser.error("a melody needs --notes")
    data = wav_bytes(args.kind, freq, args.ms, args.rate, args.bits, args.channels, args.volume, notes)
    with open(args.output, "wb") as out:
        out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
