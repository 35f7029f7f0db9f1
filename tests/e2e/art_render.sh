#!/usr/bin/env bash
# Every picture rendered from tools/art still matches the committed one in data/.
set -euo pipefail
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3
command -v rsvg-convert >/dev/null || { echo "FAIL: rsvg-convert is missing (scripts/install-deps.sh)" >&2; exit 1; }
"$python" -c "import PIL" || { echo "FAIL: Pillow is missing (scripts/install-deps.sh)" >&2; exit 1; }
compare="$src/tests/e2e/support/compare_art.py"
shipped="$src/data"

# The comparison must see a real change: two different backgrounds, a moved piece.
if "$python" "$compare" --pair "$shipped/textures/backgrounds/level0.png" "$shipped/textures/backgrounds/level1.png"; then
  echo "FAIL: the comparison takes two different backgrounds for one" >&2; exit 1
fi
"$python" - "$shipped/textures/board/pieces.png" "$work/moved.png" "$work/same.png" <<'PY'
import sys
from PIL import Image
sheet = Image.open(sys.argv[1]).convert("RGBA")
moved = Image.new("RGBA", sheet.size)
moved.paste(sheet, (2, 0))
moved.save(sys.argv[2])
sheet.save(sys.argv[3])
PY
if "$python" "$compare" --pair "$work/moved.png" "$shipped/textures/board/pieces.png"; then
  echo "FAIL: the comparison takes pieces moved by two pixels for the same" >&2; exit 1
fi
"$python" "$compare" --pair "$work/same.png" "$shipped/textures/board/pieces.png" ||
  { echo "FAIL: the comparison takes a copy for a different picture" >&2; exit 1; }
# A piece sheet whose transparent pixels are black, as a plain export leaves them.
"$python" - "$shipped/textures/board/pieces.png" "$work/black_under.png" <<'PY'
import sys
from PIL import Image
sheet = Image.open(sys.argv[1]).convert("RGBA")
sheet.putdata([p if p[3] else (0, 0, 0, 0) for p in sheet.getdata()])
sheet.save(sys.argv[2])
PY
if "$python" "$compare" --fringe "$work/black_under.png"; then
  echo "FAIL: black under the transparent edge pixels goes unnoticed" >&2; exit 1
fi

"$python" "$src/tools/art/render" --draft --out "$work/data"
"$python" "$compare" "$src/tools/art/manifest.json" "$work/data" "$shipped"

"$python" "$src/tools/art/render" --draft --sheet "$work/sheet.png"
[ -s "$work/sheet.png" ] || { echo "FAIL: no contact sheet" >&2; exit 1; }
echo "every picture matches its source"
