#!/usr/bin/env bash
# The texture generator reproduces the committed textures, atlas and DDS files byte for byte.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$source_dir/tools/texgen.py"
# Debian's interpreter, which has Pillow (scripts/install-deps.sh).
python=/usr/bin/python3
shipped="$source_dir/data/textures"

"$python" "$tool" checker "$work/test.png" --size 64x32 --cell 8 --colors ff3030ff,3030ffff
"$python" "$tool" atlas "$work/test.atlas" --image textures/test_atlas.png \
  --frame play:16x16:30c030ff --frame stop:24x8:c03030ff:2,3,1,1 --frame half:8x8:3030c080
"$python" "$tool" dds "$work/test_dxt1.dds" --format dxt1 --size 16x8 --cell 2 --colors ff0000ff,00000000
"$python" "$tool" dds "$work/test_dxt3.dds" --format dxt3 --size 10x6 --cell 2 --colors ff0000ff,00ff0080
"$python" "$tool" dds "$work/test_dxt5.dds" --format dxt5 --size 16x8 --cell 2 --colors 0000ffff,ffffff40 --mips
"$python" "$tool" dds "$work/test_argb8888.dds" --format argb8888 --size 8x4 --cell 2 --colors ff000080,00ff00ff
"$python" "$tool" dds "$work/test_rgb565.dds" --format rgb565 --size 8x4 --cell 2 --colors ff0000ff,0000ffff --mips
mkdir -p "$work/effects"
"$python" "$tool" glow "$work/effects/highlight.png" --size 32x32 --color ffffffff
"$python" "$tool" glow "$work/effects/crystal.png" --size 32x32 --color 80d0ffff
for name in effects/highlight.png effects/crystal.png test.png test.atlas test_atlas.png test_dxt1.dds test_dxt3.dds test_dxt5.dds test_argb8888.dds \
  test_rgb565.dds; do
  cmp "$work/$name" "$shipped/$name"
done
