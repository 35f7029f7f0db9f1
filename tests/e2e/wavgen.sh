#!/usr/bin/env bash
# The WAV generator writes plain 44-byte-header PCM files of the asked layout and length,
# and reproduces the committed game sounds byte for byte.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$source_dir/tools/wavgen.py"
# Debian's interpreter: a version manager's shim in front of python3 costs seconds a call.
python=/usr/bin/python3

"$python" "$tool" "$work/tone.wav" tone --ms 200 --rate 22050 --bits 16 --channels 2
"$python" "$tool" "$work/click.wav" click --ms 30 --rate 11025 --bits 8 --channels 1
"$python" "$tool" "$work/quiet.wav" silence --ms 10

"$python" - "$work" <<'PY'
import os, struct, sys, wave
work = sys.argv[1]
def check(name, channels, bits, rate, frames, silent=False):
    path = os.path.join(work, name)
    raw = open(path, "rb").read()
    assert raw[0:4] == b"RIFF" and raw[8:16] == b"WAVEfmt ", name
    assert struct.unpack("<I", raw[16:20])[0] == 16, name
    assert raw[36:40] == b"data", name
    assert struct.unpack("<I", raw[40:44])[0] == len(raw) - 44, name
    with wave.open(path) as w:
        assert (w.getnchannels(), w.getsampwidth() * 8, w.getframerate(), w.getnframes()) == \
            (channels, bits, rate, frames), (name, w.getparams())
        data = w.readframes(frames)
    centre = 0x80 if bits == 8 else 0
    values = data if bits == 8 else struct.unpack("<%dh" % (len(data) // 2), data)
    assert all(v == centre for v in values) == silent, name
check("tone.wav", 2, 16, 22050, 4410)
check("click.wav", 1, 8, 11025, 330)
check("quiet.wav", 1, 16, 22050, 220, silent=True)
PY

# The game's sounds in data/sounds: mono, 8 bits, 11025 Hz (the music 8000 Hz).
mkdir -p "$work/sounds"
s() { local name=$1; shift; "$python" "$tool" "$work/sounds/$name.wav" "$@" --rate 11025 --bits 8; }
m() { local name=$1; shift; "$python" "$tool" "$work/sounds/$name.wav" melody "$@" --rate 8000 --bits 8; }
m maintheme --ms 250 --volume 0.35 \
  --notes 392,523,659,523,587,494,392,0,440,523,659,784,659,587,523,0
m comics1 --ms 300 --volume 0.35 \
  --notes 330,392,494,440,392,330,294,330,392,494,587,494,440,392,330,0
m comics2 --ms 300 --volume 0.35 \
  --notes 523,494,440,392,440,494,523,659,587,523,494,523,392,523,0,0
i=0
for hz in 523 587 659 784 880 1047; do s "matching$i" tone --freq $hz --ms 120; i=$((i + 1)); done
i=1
for hz in 660 740 830 990 1180; do s "combo$i" melody --notes $hz,$((hz * 3 / 2)) --ms 70; i=$((i + 1)); done
i=1
for hz in 2400 2800 3200; do s "move$i" click --freq $hz --ms 40; i=$((i + 1)); done
i=1
for hz in 300 360 420; do s "fall$i" click --freq $hz --ms 60; i=$((i + 1)); done
i=1
for hz in 1047 1319 1568; do s "sun$i" tone --freq $hz --ms 200; i=$((i + 1)); done
i=1
for hz in 700 800 950; do s "poke$i" click --freq $hz --ms 60; i=$((i + 1)); done
s enemy1 melody --notes 392,330,262 --ms 90
s enemy2 melody --notes 262,330,392 --ms 90
s enemy3 melody --notes 440,0,440 --ms 80
s enemy4 melody --notes 294,370,294 --ms 90
s cantmove tone --freq 180 --ms 150
s informal click --freq 900 --ms 60
s lianadamage click --freq 600 --ms 80
s lianadestroy melody --notes 600,400 --ms 80
s break click --freq 1500 --ms 100
s crystal melody --notes 1568,2093 --ms 80
s unlock melody --notes 880,1320 --ms 70
s key melody --notes 1320,1760 --ms 70
s explosion click --freq 90 --ms 300 --volume 0.8
s burst noise --ms 250 --volume 0.4
s pull1 tone --freq 220 --ms 400 --volume 0.3
s pull2 tone --freq 247 --ms 400 --volume 0.3
s ready melody --notes 440,660,880 --ms 60
s bolt click --freq 4000 --ms 120
s hum tone --freq 110 --ms 400 --volume 0.3
s dragon melody --notes 330,262,196 --ms 90
s mix melody --notes 523,784,659,1047 --ms 50
s timebonus melody --notes 784,988,1175 --ms 70
s start melody --notes 523,659,784,1047 --ms 110
s finish melody --notes 523,659,784,1047,0,784,1047 --ms 140
s endlevel melody --notes 784,523 --ms 150
s tick click --freq 2000 --ms 50
s timetick click --freq 1200 --ms 120
s star tone --freq 1568 --ms 100
s waterfall noise --ms 600 --volume 0.15
s build melody --notes 392,523,659,784 --ms 100
s upgrade melody --notes 659,880,1319 --ms 80
s upgradeend melody --notes 784,1047 --ms 80
s thump click --freq 200 --ms 200
s thumpfinal melody --notes 196,262,392 --ms 120
s appear melody --notes 1047,1568 --ms 60
s uiclick click --freq 2500 --ms 30
s spend melody --notes 1976,2637 --ms 50
s achievement melody --notes 784,988,1175,1568 --ms 90
# Every shipped sound is made here, and nothing else lies beside them.
(cd "$work/sounds" && ls *.wav) > "$work/made.txt"
(cd "$source_dir/data/sounds" && ls *.wav) | diff "$work/made.txt" -
for name in $(cat "$work/made.txt"); do
  cmp "$work/sounds/$name" "$source_dir/data/sounds/$name"
done
