"""The game's sound effects: General MIDI instruments played for a moment, then shaped with sox.

Each effect is a row: its file name, what it is for, its length in seconds, its loudness (RMS
level in dB of full scale; LOUD for most, less for clicks, ticks and the background loops; its
peaks stay under build.py's ceiling), its parts and the sox effects that shape it. A part is one of
    ("notes", program, "C5:0.1 E5:0.2", velocity)  a line of notes, lengths in seconds
    ("chord", program, start, length, "C5 E5 G5", velocity)
    ("drum", key, start, velocity)                  a hit of the drum kit
    ("glide", program, note, start, length, semitones, velocity)  a held note bending away
A looped effect is cut from a longer take and crossfaded over its seam.
"""
from score import DRUMS, Score, phrase, pitch

# General MIDI programs (numbered from 0) and drum keys used below.
CELESTA, GLOCKENSPIEL, MUSIC_BOX, VIBRAPHONE, MARIMBA, XYLOPHONE, TUBULAR_BELLS = 8, 9, 10, 11, 12, 13, 14
HARP, TIMPANI, STRINGS, PIZZICATO, ORCHESTRA_HIT = 46, 47, 48, 45, 55
TRUMPET, TUBA, HORN, BRASS = 56, 58, 60, 61
OBOE, BASSOON, CLARINET, FLUTE, PAN_FLUTE = 68, 70, 71, 73, 75
KALIMBA, TINKLE_BELL, AGOGO, WOODBLOCK, TAIKO, MELODIC_TOM = 108, 112, 113, 115, 116, 117
REVERSE_CYMBAL, FRET_NOISE, BREATH, SEASHORE, GUNSHOT = 119, 120, 121, 122, 127
KICK, SIDE_STICK, SNARE, LOW_TOM, MID_TOM, HIGH_TOM, CRASH, SPLASH = 36, 37, 38, 41, 45, 48, 49, 55
TAMBOURINE, CABASA, MARACAS, CLAVES, HIGH_WOOD, LOW_WOOD, MUTE_TRIANGLE, TRIANGLE, SHAKER = \
    54, 69, 70, 75, 76, 77, 80, 81, 82


LOUD = -22


def fx(name, what, length, level, parts, sox=(), loop=False):
    return {"name": name, "what": what, "length": length, "level": level, "parts": parts,
            "sox": list(sox), "loop": loop}


def arpeggio(program, keys, step, velocity, ring=0.4):
    """Keys one after another, `step` seconds apart, each ringing `ring` seconds."""
    return ("notes", program, " ".join("%s:%g" % (key, step) for key in keys.split()), velocity, ring)


SOFT = ["lowpass", "5000"]
EFFECTS = [
    # Buttons: a soft wooden click and a fainter tick under the pointer.
    fx("uiclick", "a button's click (and the shop's upgrade click)", 0.12, -30,
       [("drum", HIGH_WOOD, 0, 70), ("drum", SIDE_STICK, 0, 30)], ["lowpass", "3200", "highpass", "300"]),
    fx("uihover", "the pointer coming over a button", 0.10, -38,
       [("drum", MUTE_TRIANGLE, 0, 40)], ["lowpass", "6000"]),
    # Matches: a marimba note with the celesta above, one step of the scale per piece colour.
    *[fx("matching%d" % i, "a match of colour %d" % i, 0.6, LOUD,
         [("notes", MARIMBA, "%s:0.3" % key, 100), ("notes", CELESTA, "%s:0.3" % key, 60, 0.3, 12)])
      for i, key in enumerate(["C5", "D5", "E5", "G5", "A5", "C6"])],
    # Combos: a rising arpeggio on vibraphone and glockenspiel, higher and longer each step.
    *[fx("combo%d" % n, "the combo sound of step %d" % n, 0.5 + 0.12 * n, LOUD,
         [arpeggio(VIBRAPHONE, keys, 0.07, 100, 0.5), arpeggio(GLOCKENSPIEL, keys, 0.07, 70, 0.5)])
      for n, keys in enumerate(["C5 E5 G5", "D5 F#5 A5 D6", "E5 G#5 B5 E6", "F5 A5 C6 F6 A6",
                                 "G5 B5 D6 G6 B6 D7"], 1)],
    # Swaps: a short breath of air with a light shaker.
    *[fx("move%d" % n, "a swap of two pieces (variant %d)" % n, 0.25, -26,
         [("notes", BREATH, "%s:0.18" % key, 110), ("drum", SHAKER, 0.02, 50)], ["highpass", "400"])
      for n, key in enumerate(["C5", "E5", "G5"], 1)],
    # Landing pieces: a soft tom under a low wood block.
    *[fx("fall%d" % n, "pieces landing (variant %d)" % n, 0.3, -27,
         [("drum", tom, 0, 70), ("drum", LOW_WOOD, 0, 40)], ["lowpass", "2500"])
      for n, tom in enumerate([LOW_TOM, MID_TOM - 2, MID_TOM], 1)],
    fx("informal", "a blocker pushed along", 0.45, -25,
       [("drum", CABASA, 0, 90), ("drum", CABASA, 0.12, 70), ("notes", TAIKO, "C3:0.3", 60)], SOFT),
    fx("break", "a stone blocker breaking", 0.8, LOUD,
       [("notes", GUNSHOT, "C3:0.3", 90), ("notes", TAIKO, "A2:0.4", 100),
        ("drum", MARACAS, 0.08, 80), ("drum", CABASA, 0.16, 70), ("drum", MARACAS, 0.25, 50)],
       ["lowpass", "3500"]),
    fx("lianadamage", "a liana hit", 0.45, LOUD,
       [("notes", PIZZICATO, "D3:0.15 A2:0.2", 110), ("notes", FRET_NOISE, "C4:0.2", 90)]),
    fx("lianadestroy", "a liana snapping", 0.7, LOUD,
       [("notes", FRET_NOISE, "E4:0.15", 120), ("notes", PIZZICATO, "A3:0.1 E3:0.1 A2:0.3", 115),
        ("drum", LOW_WOOD, 0.05, 80)]),
    fx("cantmove", "a swap refused, an upgrade that cannot be paid", 0.4, LOUD,
       [("notes", BASSOON, "E3:0.12 C3:0.2", 100), ("drum", LOW_WOOD, 0, 70)]),
    fx("unlock", "a cage unlocked", 0.7, LOUD,
       [("notes", AGOGO, "G5:0.08 C6:0.2", 90), ("drum", CLAVES, 0, 60),
        ("notes", TUBULAR_BELLS, "r:0.08 C6:0.5", 70)]),
    fx("key", "a key matched", 0.7, LOUD,
       [arpeggio(GLOCKENSPIEL, "E6 B6", 0.07, 100, 0.5), ("notes", TINKLE_BELL, "E6:0.5", 60)]),
    fx("crystal", "a crystal broken", 1.0, LOUD,
       [arpeggio(CELESTA, "E7 C7 A6 E6 C6", 0.04, 100, 0.5), ("notes", TINKLE_BELL, "A6:0.6", 80),
        ("drum", SPLASH, 0, 60)]),
    # The bomb's blast: a low shot and drums under a crash, darkened and given a room.
    fx("explosion", "the bomb's blast (also the lightning's and the dragon's end)", 1.4, LOUD,
       [("notes", GUNSHOT, "C2:0.5", 127), ("notes", TAIKO, "C2:0.6", 127), ("notes", TIMPANI, "F1:0.8", 120),
        ("drum", KICK, 0, 127), ("drum", CRASH, 0.02, 100)],
       ["lowpass", "2200", "overdrive", "6", "reverb", "40"]),
    fx("burst", "a bonus piece bursting", 1.0, LOUD,
       [("notes", ORCHESTRA_HIT, "C5:0.3", 110), ("drum", CRASH, 0, 80),
        arpeggio(HARP, "C5 E5 G5 C6 E6 G6", 0.03, 90, 0.5)]),
    fx("ready", "a bonus piece charging", 0.9, LOUD,
       [arpeggio(HARP, "C4 E4 G4 C5 E5 G5 C6", 0.06, 90, 0.4), ("notes", REVERSE_CYMBAL, "C5:0.7", 70)]),
    *[fx("pull%d" % n, "the gold piece dragging its line (variant %d)" % n, 0.9, LOUD,
         [("chord", STRINGS, 0, 0.7, keys, 90), ("notes", BREATH, "%s:0.5" % keys.split()[0], 70)], SOFT)
      for n, keys in enumerate(["A3 E4 A4", "B3 F#4 B4"], 1)],
    # Lightning: quick high shots in a row make a crackle, thinned to its top.
    fx("bolt", "the lightning's strike", 0.9, LOUD,
       [*[("drum", SNARE, t, v) for t, v in [(0, 120), (0.03, 90), (0.05, 110), (0.09, 80), (0.12, 100),
                                            (0.17, 70), (0.21, 90), (0.28, 60), (0.34, 50)]],
        ("notes", GUNSHOT, "C6:0.1 r:0.04 G5:0.1 r:0.05 C6:0.1", 110), ("drum", CRASH, 0, 60)],
       ["highpass", "900", "overdrive", "12"]),
    fx("hum", "the electro snake's buzz while dragged (looped)", 1.5, -28,
       [("notes", SEASHORE, "C5:6", 110)],
       ["bandpass", "120", "60", "tremolo", "50", "60", "overdrive", "8"], loop=True),
    fx("dragon", "the dragon's fire", 1.3, LOUD,
       [("glide", TUBA, "F2", 0, 0.9, -2, 120), ("notes", TAIKO, "C2:0.5", 110),
        ("notes", SEASHORE, "C4:1.0", 120), ("notes", GUNSHOT, "C2:0.3", 80)],
       ["lowpass", "2500", "reverb", "30"]),
    fx("mix", "the pieces shuffled", 0.8, LOUD,
       [arpeggio(MARIMBA, "E5 C6 G5 D6 A5 E5 G6 C6", 0.06, 95, 0.2), ("drum", SHAKER, 0, 70),
        ("drum", SHAKER, 0.2, 60), ("drum", SHAKER, 0.4, 50)]),
    fx("timebonus", "extra moves used", 1.1, LOUD,
       [arpeggio(TUBULAR_BELLS, "G5 B5 D6 G6", 0.1, 80, 0.6), arpeggio(GLOCKENSPIEL, "G6 B6 D7 G7", 0.1, 60, 0.5)]),
    fx("start", "a level starting", 1.6, LOUD,
       [arpeggio(TRUMPET, "C5 E5 G5", 0.14, 95, 0.15), ("chord", BRASS, 0.42, 0.8, "C4 G4 C5 E5", 90),
        ("chord", STRINGS, 0.42, 0.9, "C4 E4 G4", 70), ("drum", CRASH, 0.42, 60)]),
    fx("finish", "the level's win tune", 3.2, LOUD,
       [("notes", TRUMPET, "G4:0.2 C5:0.2 E5:0.2 G5:0.4 E5:0.2 G5:0.6 r:0.1 C6:1.0", 100),
        ("chord", STRINGS, 0, 1.0, "C4 E4 G4", 70), ("chord", STRINGS, 1.0, 0.8, "F4 A4 C5", 70),
        ("chord", STRINGS, 1.8, 1.2, "E4 G4 C5", 75), ("notes", TIMPANI, "C2:0.2 r:1.6 G1:0.2 C2:1", 90),
        ("drum", CRASH, 1.9, 70), ("notes", GLOCKENSPIEL, "r:1.9 C7:0.8", 60)]),
    fx("endlevel", "a level over", 1.4, LOUD,
       [arpeggio(VIBRAPHONE, "G5 E5 C5", 0.2, 95, 0.8), ("chord", HARP, 0.4, 0.8, "C4 G4 C5", 70)]),
    fx("tick", "the score counted up", 0.12, -30,
       [("notes", XYLOPHONE, "C7:0.06", 80)], SOFT),
    fx("timetick", "moves left counted into score", 0.18, -30,
       [("drum", CLAVES, 0, 70), ("drum", HIGH_WOOD, 0, 40)], SOFT),
    fx("star", "a star earned", 1.1, LOUD,
       [arpeggio(CELESTA, "G6 C7 E7", 0.05, 100, 0.6), ("notes", GLOCKENSPIEL, "r:0.1 G7:0.6", 70),
        ("drum", TRIANGLE, 0, 50)]),
    *[fx("sun%d" % n, "the finish panel's sun %d" % n, 1.6, LOUD,
         [("chord", TUBULAR_BELLS, 0, 1.2, keys, 80), arpeggio(GLOCKENSPIEL, keys, 0.05, 80, 0.8),
          ("drum", TRIANGLE, 0, 60)])
      for n, keys in enumerate(["C6 E6 G6", "E6 G6 B6", "G6 B6 D7"], 1)],
    # Two takes of the surf, staggered, held level by a quick compander: a steady rush of water
    # in place of the surf's swells.
    fx("waterfall", "the main menu's waterfall (looped)", 6.0, -30,
       [("notes", SEASHORE, "C4:14", 100), ("notes", SEASHORE, "r:1.7 G4:12", 90)],
       ["lowpass", "1800", "highpass", "120", "compand", "0.02,0.15", "-80,-80,-60,-24,0,-20", "-3"], loop=True),
    # The shop's keeper: a bassoon and friends for its moods, and a wince when poked.
    fx("enemy1", "the shop keeper breathing", 0.9, LOUD,
       [("notes", BASSOON, "C3:0.35 G2:0.45", 80)], SOFT),
    fx("enemy2", "the shop keeper blinking", 0.4, -26,
       [arpeggio(KALIMBA, "G5 D6", 0.08, 90, 0.2), ("drum", HIGH_WOOD, 0.08, 40)]),
    fx("enemy3", "the shop keeper waving", 0.8, LOUD,
       [("notes", CLARINET, "C5:0.12 E5:0.12 G5:0.3", 95), ("drum", TAMBOURINE, 0.24, 50)]),
    fx("enemy4", "the shop keeper cheering", 1.0, LOUD,
       [arpeggio(XYLOPHONE, "C5 E5 G5 C6 E6", 0.06, 100, 0.3), ("drum", TAMBOURINE, 0, 70),
        ("drum", TAMBOURINE, 0.25, 70), ("chord", BRASS, 0.25, 0.5, "C4 E4 G4", 70)]),
    *[fx("poke%d" % n, "the shop keeper poked (variant %d)" % n, 0.45, LOUD,
         [("glide", PIZZICATO, key, 0, 0.3, 2, 110), ("notes", BASSOON, "%s:0.12" % key, 80)])
      for n, key in enumerate(["G3", "A3", "C4"], 1)],
    fx("build", "a house built", 1.6, LOUD,
       [("drum", LOW_WOOD, 0, 100), ("drum", LOW_WOOD, 0.18, 100), ("drum", HIGH_WOOD, 0.36, 100),
        arpeggio(HARP, "C5 E5 G5 C6 E6", 0.06, 90, 0.6), ("chord", TUBULAR_BELLS, 0.55, 0.9, "C5 G5", 70)]),
    fx("upgrade", "an upgrade bought", 1.1, LOUD,
       [arpeggio(CELESTA, "C6 E6 G6 C7 E7", 0.05, 100, 0.5), arpeggio(HARP, "C4 G4 C5", 0.05, 70, 0.6)]),
    fx("upgradeend", "the upgrade's scroll closing", 1.2, LOUD,
       [("chord", VIBRAPHONE, 0, 0.9, "C5 E5 G5 C6", 90), ("notes", GLOCKENSPIEL, "C7:0.6", 60)]),
    fx("thump", "a course of the pyramid set down", 0.7, LOUD,
       [("notes", TAIKO, "E2:0.4", 120), ("notes", TIMPANI, "C2:0.4", 90), ("drum", CABASA, 0.03, 50)],
       ["lowpass", "1800"]),
    fx("thumpfinal", "the pyramid's last course", 1.6, LOUD,
       [("notes", TAIKO, "C2:0.5", 127), ("notes", TIMPANI, "C2:0.8", 110),
        ("chord", BRASS, 0.05, 1.0, "C3 G3 C4 E4", 95), ("drum", CRASH, 0.05, 70)]),
    fx("appear", "something new in the shop", 0.8, LOUD,
       [arpeggio(HARP, "G4 C5 E5 G5 C6", 0.04, 90, 0.5), ("notes", CELESTA, "r:0.2 G6:0.5", 70)]),
    fx("spend", "stars or coins spent", 0.6, LOUD,
       [arpeggio(GLOCKENSPIEL, "B6 E7", 0.06, 100, 0.4), ("notes", TINKLE_BELL, "E7:0.3", 60)]),
    fx("achievement", "an achievement earned", 2.0, LOUD,
       [("notes", BRASS, "C5:0.15 C5:0.15 G5:0.9", 100), ("chord", STRINGS, 0.3, 1.2, "C4 E4 G4 C5", 70),
        arpeggio(GLOCKENSPIEL, "C6 E6 G6 C7", 0.06, 70, 0.8), ("drum", CRASH, 0.3, 60)]),
]


def effect_score(effect):
    """The effect's parts on a score where a beat is a second; each part has its own channel."""
    score = Score(60)
    channels = iter([c for c in range(16) if c != DRUMS])
    for part in effect["parts"]:
        kind = part[0]
        if kind == "drum":
            _, key, start, velocity = part
            score.note(DRUMS, start, 0.3, key, velocity)
            continue
        channel = next(channels)
        score.program(channel, part[1], volume=110, reverb=30)
        if kind == "notes":
            line, velocity = part[2], part[3]
            ring = part[4] if len(part) > 4 else None
            shift = part[5] if len(part) > 5 else 0
            for at, length, key in phrase(line):
                if key is not None:
                    score.note(channel, at, ring if ring else length, key + shift, velocity)
        elif kind == "chord":
            _, _, start, length, keys, velocity = part
            score.chord(channel, start, length, [pitch(key) for key in keys.split()], velocity)
        elif kind == "glide":
            _, _, key, start, length, semitones, velocity = part
            score.note(channel, start, length, key, velocity)
            score.bend(channel, start, length, semitones)
        else:
            raise ValueError("unknown part " + kind)
    return score
