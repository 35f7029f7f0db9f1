#!/usr/bin/env bash
# The font baker reproduces the shipped fonts byte for byte from DejaVu Sans.
set -euo pipefail
exe=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$(dirname "$exe")/fontbake"
faces=/usr/share/fonts/truetype/dejavu
shipped="$source_dir/data/fonts"

"$tool" "$faces/DejaVuSans.ttf" 22 "$work/body.fnt" "$work/body.png"
"$tool" "$faces/DejaVuSans-Bold.ttf" 44 "$work/title.fnt" "$work/title.png"
"$tool" "$faces/DejaVuSans-Bold.ttf" 26 "$work/score.fnt" "$work/score.png" --outline 2
"$tool" "$faces/DejaVuSans-Bold.ttf" 18 "$work/caption.fnt" "$work/caption.png"
for name in body.fnt body.png title.fnt title.png score.fnt score.png caption.fnt caption.png; do
  cmp "$work/$name" "$shipped/$name"
done
cmp /usr/share/doc/fonts-dejavu-core/copyright "$shipped/dejavu-license.txt"
echo "the baked fonts match the shipped ones"
