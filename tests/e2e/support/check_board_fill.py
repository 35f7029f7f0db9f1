"""Checks the two screenshots of the board probe (tests/e2e/board_fill.sh).

    check_board_fill.py HELD.png SETTLED.png

The board (8 x 8 cells of 60 pixels, centred at 430,310) is drawn once with its
first pieces held in the spawn cells above the top row and once full and still.
Pieces show only inside the cells: above the top row and on the frame around
the grid both screenshots are the same, while every cell has changed.
"""
import sys

from PIL import Image

LEFT, TOP, CELL, COLS, ROWS = 190, 70, 60, 8, 8
RIGHT, BOTTOM = LEFT + CELL * COLS, TOP + CELL * ROWS


def differing(a, b, box, tolerance=2):
    count = 0
    for p, q in zip(a.crop(box).getdata(), b.crop(box).getdata()):
        if max(abs(x - y) for x, y in zip(p, q)) > tolerance:
            count += 1
    return count


def main(held_path, settled_path):
    held = Image.open(held_path).convert("RGB")
    settled = Image.open(settled_path).convert("RGB")
    faults = []
    outside = {
        "above the top row": (LEFT - 20, 0, RIGHT + 20, TOP),
        "left of the grid": (LEFT - 20, TOP, LEFT, BOTTOM),
        "right of the grid": (RIGHT, TOP, RIGHT + 20, BOTTOM),
        "below the grid": (LEFT - 20, BOTTOM, RIGHT + 20, BOTTOM + 20),
    }
    for what, box in outside.items():
        count = differing(held, settled, box)
        if count:
            faults.append("%s: %d pixels differ between the held and the settled board" % (what, count))
    for col in range(COLS):
        for row in range(ROWS):
            box = (LEFT + CELL * col, TOP + CELL * row, LEFT + CELL * (col + 1), TOP + CELL * (row + 1))
            count = differing(held, settled, box)
            if count < 300:
                faults.append("cell %d,%d: only %d pixels changed once the board was full" % (col, row, count))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
