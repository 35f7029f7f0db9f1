"""Checks the screenshot of the item probe (tests/e2e/item_fall.sh).

    check_items.py SCREEN.png DATA_FOLDER

After the fall every column holds its piece in the bottom row and nothing above
it. Expected pixels are the committed pictures composed with straight alpha,
the engine's blend: the cell, the piece's shadow over it, then the first frame
of the piece's face (eyes closed).
"""
import sys

from PIL import Image

from check_board import LEVELS, atlas_frames, over, worst

LEFT, TOP, CELL, COLS, ROWS = 220, 180, 60, 6, 4


def main(screen_path, data):
    screen = Image.open(screen_path).convert("RGB")
    cells = atlas_frames(data, "textures/board/cells.atlas")
    shadows = atlas_frames(data, "textures/board/shadows.atlas")
    faults = []
    for col in range(COLS):
        face = Image.open("%s/textures/board/face%d.png" % (data, col)).convert("RGBA").crop((0, 0, CELL, CELL))
        for row in range(ROWS):
            cell = cells["cell_light" if (row + col) % 2 == 0 else "cell_dark"].convert("RGB")
            box = (LEFT + CELL * col, TOP + CELL * row, LEFT + CELL * (col + 1), TOP + CELL * (row + 1))
            shown = screen.crop(box)
            if row == ROWS - 1:
                expected = over(face, over(shadows["shadow%d" % col], cell))
                what = "piece %d with its shadow in the bottom cell" % col
            else:
                expected = cell
                what = "empty cell %d,%d" % (col, row)
            top, count = worst(shown, expected)
            if count:
                faults.append("%s: %d pixels differ from the composed picture (worst %d)" % (what, count, top))
        # The shadow shows: below the piece's lower right edge the cell is darker than bare.
        bare = cells["cell_light" if (ROWS - 1 + col) % 2 == 0 else "cell_dark"].convert("RGB")
        shade = over(shadows["shadow%d" % col], bare)
        darker = sum(1 for p, q in zip(shade.getdata(), bare.getdata()) if sum(q) - sum(p) > 30)
        if darker < 40:
            faults.append("the shadow of piece %d darkens only %d pixels" % (col, darker))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
