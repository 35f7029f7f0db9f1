#!/usr/bin/env bash
# The WAV generator writes plain 44-byte-header PCM files of the asked layout and length.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$source_dir/tools/wavgen.py"

python3 "$tool" "$work/tone.wav" tone --ms 200 --rate 22050 --bits 16 --channels 2
python3 "$tool" "$work/click.wav" click --ms 30 --rate 11025 --bits 8 --channels 1
python3 "$tool" "$work/quiet.wav" silence --ms 10

python3 - "$work" <<'PY'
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
