"""A score of timed notes for a General MIDI synthesiser, written out as a standard MIDI file.

Times and lengths are in beats; channel 9 is the drum kit, as General MIDI has it.
"""
import struct

TICKS = 480
DRUMS = 9
NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """MIDI number of a note name such as "C4" (middle C, 60), "Bb3" or "F#5"; a number passes."""
    if isinstance(name, int):
        return name
    value = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        value += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return value + 12 * (int(rest) + 1)


def phrase(text):
    """Notes of a line such as "A4:1 C5:1 r:2 F5:1.5": (start, length, pitch or None for a rest)."""
    notes, at = [], 0.0
    for word in text.split():
        name, length = word.split(":")
        length = float(length)
        notes.append((at, length, None if name == "r" else pitch(name)))
        at += length
    return notes


class Score:
    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes); note-offs sort before note-ons at one tick
        self.end = 0.0

    def seconds(self, beats):
        return beats * 60.0 / self.bpm

    def _add(self, beat, order, data):
        self.events.append((int(round(beat * TICKS)), order, bytes(data)))

    def program(self, channel, number, volume=100, pan=64, reverb=40):
        self._add(0, 0, [0xC0 | channel, number])
        self._add(0, 0, [0xB0 | channel, 7, volume])
        self._add(0, 0, [0xB0 | channel, 10, pan])
        self._add(0, 0, [0xB0 | channel, 91, reverb])

    def programs(self, *rows):
        """One channel per row of (program, volume, pan, reverb), numbered from 0 past the drums."""
        channels = [c for c in range(16) if c != DRUMS][:len(rows)]
        for channel, (number, volume, pan, reverb) in zip(channels, rows):
            self.program(channel, number, volume, pan, reverb)
        return channels

    def note(self, channel, start, length, note, velocity=90):
        key = pitch(note)
        self._add(start, 2, [0x90 | channel, key, velocity])
        self._add(start + length, 1, [0x80 | channel, key, 0])
        self.end = max(self.end, start + length)

    def notes(self, channel, start, line, velocity=90, shift=0):
        """Plays a phrase from `start`, every pitch moved by `shift` semitones."""
        for at, length, key in phrase(line) if isinstance(line, str) else line:
            if key is not None:
                self.note(channel, start + at, length * 0.95, key + shift, velocity)

    def chord(self, channel, start, length, keys, velocity=70):
        for key in keys:
            self.note(channel, start, length, key, velocity)

    def bend(self, channel, start, length, semitones, steps=16):
        """A glide of the pitch over `length` beats (the synthesiser's range is 2 semitones)."""
        for i in range(steps + 1):
            value = int(8192 + max(-1.0, min(1.0, semitones / 2.0 * i / steps)) * 8191)
            self._add(start + length * i / steps, 0, [0xE0 | channel, value & 0x7F, value >> 7])

    def reset_bend(self, channel, at):
        self._add(at, 0, [0xE0 | channel, 0, 0x40])

    def midi(self, tail=0.0):
        """The file: one track, its end `tail` beats after the last note ends."""
        body = bytearray()
        tempo = int(60000000 / self.bpm)
        events = [(0, -1, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))] + sorted(self.events)
        last = 0
        for tick, _, data in events:
            body += _varlen(tick - last) + data
            last = tick
        end = int(round((self.end + tail) * TICKS))
        body += _varlen(max(0, end - last)) + b"\xff\x2f\x00"
        head = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS)
        return head + b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)
