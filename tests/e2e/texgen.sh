#!/usr/bin/env bash
# The texture generator reproduces the committed test texture and atlas byte for byte.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$source_dir/tools/texgen.py"
shipped="$source_dir/data/textures"

python3 "$tool" checker "$work/test.png" --size 64x32 --cell 8 --colors ff3030ff,3030ffff
python3 "$tool" atlas "$work/test.atlas" --image textures/test_atlas.png \
  --frame play:16x16:30c030ff --frame stop:24x8:c03030ff:2,3,1,1 --frame half:8x8:3030c080
for name in test.png test.atlas test_atlas.png; do
  cmp "$work/$name" "$shipped/$name"
done
