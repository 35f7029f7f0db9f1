"""The scores of the music: the main theme (a loop) and the two stories' music (played once).

Each function returns (score, loop) where loop is the length in beats of one round of a
looping piece (the score then holds two rounds, so that the second starts with the first's
echo still sounding) or None for a piece that ends.
"""
from score import DRUMS, Score, pitch

QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def triad(name, octave):
    """The notes of a chord name such as "F", "Dm", "C7" or "Bb" from its root in `octave`."""
    root = name[0] + (name[1] if len(name) > 1 and name[1] in "#b" else "")
    quality = name[len(root):]
    base = pitch(root + str(octave))
    return [base + step for step in QUALITIES[quality]]


def bars(text):
    """Chords of a line such as "F | C | Bb C": per bar, one or more chords sharing it."""
    return [bar.split() for bar in text.split("|")]


def harmony(score, chords, beats, start, arp=None, pad=None, bass=None, velocity=1.0):
    """Arpeggio, held chords and bass line under a list of bars of `beats` beats each."""
    for index, bar in enumerate(chords):
        for part, name in enumerate(bar):
            length = beats / len(bar)
            at = start + index * beats + part * length
            if pad is not None:
                score.chord(pad, at, length, triad(name, 4), int(42 * velocity))
            if bass is not None:
                root = triad(name, 2)[0]
                if length >= 4:
                    score.note(bass, at, 1.5, root, int(80 * velocity))
                    score.note(bass, at + 1.5, 0.5, root, int(62 * velocity))
                    score.note(bass, at + 2, 1, root + 7, int(72 * velocity))
                    score.note(bass, at + 3, 1, root + 12, int(64 * velocity))
                elif length == 3:
                    score.note(bass, at, 1, root, int(80 * velocity))
                else:
                    score.note(bass, at, length, root, int(78 * velocity))
            if arp is not None:
                tones = triad(name, 3)
                if length == 3:
                    step, order = 1.0, [tones[0] + 12, tones[1] + 12, tones[2] + 12]
                else:
                    step, order = 0.5, [tones[0], tones[2], tones[0] + 12, tones[1] + 12]
                for i in range(int(length / step)):
                    score.note(arp, at + i * step, step * 1.6, order[i % len(order)],
                               int((58 if i % 2 == 0 else 48) * velocity))


THEME_CHORDS = bars(
    "F | C | Dm | Bb | F | C | Bb | C |"
    " F | Am | Bb | C | Dm | Am | Bb C | F |"
    " Bb | C | Am | Dm | Gm | C | F | C7 |"
    " F | C | Dm | Bb | F | C | Bb | C")

THEME_TUNE = [
    "A4:1 C5:1 F5:1.5 E5:0.5", "D5:1 C5:1 G4:2", "F4:1 A4:1 D5:1.5 C5:0.5", "Bb4:1 A4:1 F4:2",
    "A4:1 C5:1 F5:1 G5:1", "A5:1.5 G5:0.5 E5:2", "D5:1 F5:1 D5:1 Bb4:1", "C5:1.5 D5:0.5 E5:2",
    "A4:1 C5:1 F5:1.5 E5:0.5", "E5:1 C5:1 A4:2", "D5:1 F5:1 Bb5:1.5 A5:0.5", "G5:1 E5:1 C5:2",
    "F5:1 E5:1 D5:1 A4:1", "C5:1 E5:1 A5:2", "G5:1 F5:1 E5:1 D5:1", "F5:3 r:1",
    "D5:2 F5:2", "E5:2 G5:2", "A5:1.5 G5:0.5 E5:2", "F5:1 E5:1 D5:2",
    "Bb4:1 D5:1 G5:2", "E5:1 G5:1 C6:1 Bb5:1", "A5:2 F5:1 C5:1", "E5:1 D5:1 C5:1 G4:1",
    "A4:1 C5:1 F5:1.5 E5:0.5", "D5:1 C5:1 G4:2", "F4:1 A4:1 D5:1.5 C5:0.5", "Bb4:1 A4:1 F4:2",
    "A4:1 C5:1 F5:1 G5:1", "A5:1.5 G5:0.5 E5:2", "D5:1 F5:1 D5:1 Bb4:1", "C5:1 D5:1 E5:1 G4:1",
]


def main_theme():
    """F major, 100 beats a minute, 32 bars of 4/4 (76.8 s a round): flute and vibraphone over
    nylon guitar, strings and bass, with shaker, soft kick and side stick."""
    score = Score(100)
    # Program, volume, pan, reverb: flute, vibraphone, nylon guitar, strings, acoustic bass.
    melody, bells, guitar, pad, bass = score.programs(
        (73, 100, 60, 50), (11, 70, 76, 60), (24, 92, 44, 40), (48, 64, 84, 70), (32, 100, 64, 20))
    score.program(DRUMS, 0, volume=80, pan=64, reverb=30)
    loop = 4 * len(THEME_CHORDS)
    for round_start in (0, loop):
        harmony(score, THEME_CHORDS, 4, round_start, arp=guitar, pad=pad, bass=bass)
        for index, line in enumerate(THEME_TUNE):
            at = round_start + 4 * index
            # The middle part hands the tune to the vibraphone, an octave up.
            if 16 <= index < 24:
                score.notes(bells, at, line, 84, shift=12)
                score.notes(melody, at, line, 80)
            else:
                score.notes(melody, at, line, 86)
                if index >= 24:
                    score.notes(bells, at, line, 48, shift=12)
        for beat in range(loop):
            at = round_start + beat
            score.note(DRUMS, at, 0.25, 82, 44)                  # shaker on every half beat
            score.note(DRUMS, at + 0.5, 0.25, 82, 30)
            if beat % 2 == 0:
                score.note(DRUMS, at, 0.5, 36, 58)               # kick on 1 and 3
            else:
                score.note(DRUMS, at, 0.5, 37, 46)               # side stick on 2 and 4
            if beat % 16 == 0:
                score.note(DRUMS, at, 1, 81, 34)                 # a triangle every fourth bar
    return score, loop


# The opening story plays over the main theme, which goes on under it, and starts wherever the
# theme happens to be: what it adds must fit every bar of the theme and keep out of its time.
# So it holds the theme's key note and fifth (F and C, at home over each of its chords) in slow
# strings and voices, and lets a few of the theme's own notes swell in and out above them at
# moments that fall on no beat: no attack, no tune, no tempo of its own.
OPENING_SECONDS = 32
OPENING_SWELLS = [(3.3, 9.0, "A4"), (8.9, 8.0, "C5"), (14.7, 9.5, "F5"), (21.1, 8.5, "C5"), (24.6, 7.4, "A4")]


def opening_story():
    """A held F and C in slow strings and voices, a few of the theme's notes swelling above (32 s),
    at the theme's own key so that it sounds over the theme wherever that is."""
    score = Score(60)
    # Slow strings, choir, warm pad, slow strings above.
    low, choir, warm, high = score.programs(
        (49, 80, 52, 90), (52, 64, 76, 100), (89, 60, 64, 90), (49, 54, 64, 110))
    for key in ("F2", "C3", "F3"):
        score.note(low, 0, OPENING_SECONDS, key, 44)
    score.chord(choir, 0, OPENING_SECONDS, [pitch("C4"), pitch("F4")], 40)
    score.chord(warm, 0, OPENING_SECONDS, [pitch("F3"), pitch("C4")], 38)
    for at, length, key in OPENING_SWELLS:
        score.note(high, at, length, key, 30)
    return score, None


# The closing story shows two scenes (8 and 9 seconds) and stops its music when they end: the
# waltz says its two phrases and lands on its last chord within them.
CLOSING_CHORDS = bars("Bb | Eb | Gm | F | Bb | Eb | Cm F7")
CLOSING_TUNE = [
    "F4:2 Bb4:1", "G4:1 Bb4:1 Eb5:1", "D5:2 G5:1", "F5:3",
    "F5:2 Bb5:1", "G5:1 Bb5:1 G5:1", "Eb5:1.5 D5:0.5 C5:1",
]


def closing_story():
    """B flat major waltz, 100 beats a minute, 7 bars of 3/4 and a held chord (16 s with its
    fade): French horn, then flute and glockenspiel, over pizzicato strings, strings and timpani."""
    score = Score(100)
    # French horn, flute, pizzicato strings, strings, contrabass, glockenspiel, timpani.
    horn, flute, pizz, pad, bass, bells, timpani = score.programs(
        (60, 100, 56, 60), (73, 92, 72, 60), (45, 92, 84, 50), (48, 70, 44, 80), (43, 96, 64, 30),
        (9, 64, 76, 70), (47, 84, 64, 50))
    harmony(score, CLOSING_CHORDS, 3, 0, arp=pizz, pad=pad, bass=bass)
    for index, line in enumerate(CLOSING_TUNE):
        at = 3 * index
        if index < 4:
            score.notes(horn, at, line, 88)
        else:
            score.notes(flute, at, line, 90)
            score.notes(horn, at, line, 64, shift=-12)
            if index >= 5:
                score.notes(bells, at, line, 60, shift=12)
        if index in (0, 4):
            score.note(timpani, at, 1, triad(CLOSING_CHORDS[index][0], 2)[0], 58)
    end = 3 * len(CLOSING_CHORDS)
    score.chord(pad, end, 3, triad("Bb", 4), 50)
    score.chord(horn, end, 3, [pitch("F4"), pitch("Bb4")], 70)
    score.note(flute, end, 3, pitch("D5"), 70)
    score.note(bells, end, 1, pitch("Bb5"), 60)
    score.note(bass, end, 3, pitch("Bb1"), 70)
    score.note(timpani, end, 1, pitch("Bb1"), 62)
    return score, None


# Each piece and its loudness against the music's level, in dB: the opening story's sits well
# under the theme it plays over; the closing story's plays alone (the theme stops for it).
PIECES = {"maintheme": (main_theme, 0.0), "comics1": (opening_story, -9.0), "comics2": (closing_story, 0.0)}
