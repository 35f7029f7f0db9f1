"""Checks the screenshot of the board probe (tests/e2e/board_look.sh).

    check_board.py SCREEN.png DATA_FOLDER

Expected pixels are the committed pictures composed in Python with straight
alpha (colour = source x alpha + destination x (1 - alpha)), the engine's blend.
"""
import sys
import xml.etree.ElementTree as ET

from PIL import Image

LEFT, TOP, CELL = 220, 200, 60
# A few levels for the renderer's rounding; blur or a wrong blend moves edge
# pixels by far more.
LEVELS = 6


def atlas_frames(data, name):
    root = ET.parse("%s/%s" % (data, name)).getroot()
    sheet = Image.open("%s/%s" % (data, root.get("texture"))).convert("RGBA")
    out = {}
    for node in root.findall("frame"):
        left, top, right, bottom = (int(v) for v in node.get("rect").split())
        width, height = (int(v) for v in node.get("source_size").split())
        x, y = (int(v) for v in node.get("source_offset").split())
        picture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        picture.paste(sheet.crop((left, top, right + 1, bottom + 1)), (x, y))
        out[node.get("id")] = picture
    return out


def over(picture, background):
    """Straight-alpha 'over', rounded as the blend unit does."""
    out = []
    for (r, g, b, a), (R, G, B) in zip(picture.getdata(), background.convert("RGB").getdata()):
        out.append(tuple(int(s * a / 255.0 + d * (255 - a) / 255.0 + 0.5) for s, d in ((r, R), (g, G), (b, B))))
    image = Image.new("RGB", picture.size)
    image.putdata(out)
    return image


def worst(a, b):
    """The largest channel difference and the number of pixels off by more than LEVELS."""
    top, count = 0, 0
    for p, q in zip(a.getdata(), b.getdata()):
        d = max(abs(p[k] - q[k]) for k in range(3))
        top = max(top, d)
        count += d > LEVELS
    return top, count


def main(screen_path, data):
    screen = Image.open(screen_path).convert("RGB")
    pieces = atlas_frames(data, "textures/board/pieces.atlas")
    cells = atlas_frames(data, "textures/board/cells.atlas")
    faults = []

    centres = []
    for col in range(6):
        piece = pieces["piece%d" % col]
        for row in range(2):
            cell = cells["cell_light" if (row + col) % 2 == 0 else "cell_dark"]
            box = (LEFT + CELL * col, TOP + CELL * row, LEFT + CELL * (col + 1), TOP + CELL * (row + 1))
            shown = screen.crop(box)
            top, count = worst(shown, over(piece, cell))
            if count:
                faults.append("piece%d on %s: %d pixels differ from the composed picture (worst %d)"
                              % (col, "a light cell" if (row + col) % 2 == 0 else "a dark cell", count, top))
        centres.append(screen.getpixel((LEFT + CELL * col + CELL // 2, TOP + CELL // 2)))

    # Told apart by colour: every two centres far apart.
    for i in range(6):
        for j in range(i + 1, 6):
            distance = sum((centres[i][k] - centres[j][k]) ** 2 for k in range(3)) ** 0.5
            if distance < 80:
                faults.append("the centres of piece%d %s and piece%d %s are too alike (%.0f)"
                              % (i, centres[i], j, centres[j], distance))

    # Told apart by shape: where each piece covers its light cell on the screen
    # (a mask, no colour in it), every two pieces differ in a good part of their
    # union, so a player who sees no colour still tells them apart.
    cell = cells["cell_light"].convert("RGB")
    masks = []
    for i in range(6):
        row = 0 if i % 2 == 0 else 1
        shown = screen.crop((LEFT + CELL * i, TOP + CELL * row, LEFT + CELL * (i + 1), TOP + CELL * (row + 1)))
        masks.append([max(abs(p[k] - q[k]) for k in range(3)) > 40 for p, q in zip(shown.getdata(), cell.getdata())])
    closest = 0.0
    for i in range(6):
        for j in range(i + 1, 6):
            union = sum(a or b for a, b in zip(masks[i], masks[j]))
            both = sum(a and b for a, b in zip(masks[i], masks[j]))
            closest = max(closest, both / union)
            if both > 0.85 * union:
                faults.append("piece%d and piece%d have nearly one shape (%.2f of their union shared)"
                              % (i, j, both / union))

    # The soft glow of the selection frame over white and over black.
    selected = pieces["selected"]
    for left, back in ((220, (255, 255, 255)), (520, (0, 0, 0))):
        shown = screen.crop((left, 440, left + 60, 500))
        top, count = worst(shown, over(selected, Image.new("RGB", selected.size, back)))
        if count:
            faults.append("the selection frame over %s: %d pixels differ (worst %d)" % (back, count, top))

    for fault in faults:
        print(fault)
    print("centre colours: " + " ".join("#%02x%02x%02x" % c for c in centres)
          + "; the two most alike shapes share %.2f of their union" % closest)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
