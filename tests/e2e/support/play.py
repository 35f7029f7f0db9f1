"""What a play-through script reads from the game's own files.

    play.py at DOC ELEMENT          the centre "x y" of the first ELEMENT in the
                                    layout document DOC (positions are screen
                                    pixels; a child's position is its own)
    play.py attr DOC ELEMENT NAME   the attribute NAME of the first ELEMENT below DOC's root
                                    (or of the root itself when ELEMENT is its name)
    play.py move SAVE BOARD_DOC     a matching swap on the board the save game
                                    records, as the screen centres of its two
                                    cells "x1 y1 x2 y2"; nothing when there is none
    play.py move-in CELLS BOARD_DOC the same on the board as the level probe
                                    reports it (a colour digit or "." per cell,
                                    row by row), followed by the two cells'
                                    "column row" each
    play.py board SAVE              the board record's cells as hex, row by row
    play.py changed A B BOX         the share of pixels (0..1) that differ between
                                    screenshots A and B inside BOX "x,y,w,h"
    play.py tip SHOT GROUND         "x bottom" of the tutorial tip's panel in the
                                    screenshot (its middle across and its lower
                                    edge): where the plain colour of the panel
                                    picture GROUND covers a good part of a panel's
                                    area; nothing when no panel shows
    play.py ink SHOT BOX COLOUR...  the share of pixels (0..1) inside BOX of the
                                    screenshot that are close to COLOUR "#rrggbb":
                                    a caption or label written in that colour is there;
                                    one share per COLOUR, in their order
    play.py new-ink A B BOX COLOUR [BOX...]
                                    "inside outside": how many pixels of screenshot B
                                    are close to COLOUR (as ink has it) and differ
                                    from screenshot A, inside BOX "x,y,w,h" and
                                    outside it; BOX is in the game's 800 x 600
                                    picture, which a larger shot (full screen)
                                    shows scaled into its centred 4:3 rectangle;
                                    then, for each further BOX, how many inside it
    play.py span SHOT BOX COLOUR    "left right": the screen columns, inside BOX, of the
                                    leftmost and the rightmost pixel close to COLOUR
                                    (as ink has it); nothing when there is none
    play.py letters SHOT BOX TEXT FONT
                                    where each letter of TEXT shows inside BOX, drawn
                                    pixel for pixel as the font FONT (the ".fnt" path;
                                    its texture is the ".png" beside it) has it: the
                                    tops of the letters' cells in their order across,
                                    "-" for a letter not found so

The save game is the level's bars' records followed by the board's: rows and
columns as 32-bit little-endian counts, then per cell, row by row, the piece's
colour, level, prize and block (255 in every byte for an empty cell).
"""
import struct
import sys
import xml.etree.ElementTree as ET

EMPTY = 255


def centre(doc, path):
    """ELEMENT may be a path of names, each found anywhere below the one before."""
    root = ET.parse(doc).getroot()
    nodes = [root]
    for name in path.split("/"):
        nodes = [found for node in nodes for found in node.iter(name) if found is not node or node is root]
    for node in nodes:
        if node.get("position"):
            x, y = (float(v) for v in node.get("position").split(","))
            return int(round(x)), int(round(y))
    raise SystemExit("no %s with a position in %s" % (path, doc))


def read_board(path):
    """The board record at the end of the save: (rows, cols, cells by [row][col])."""
    data = open(path, "rb").read()
    for start in range(0, len(data) - 7, 4):
        rows, cols = struct.unpack_from("<II", data, start)
        if 0 < rows <= 32 and 0 < cols <= 32 and start + 8 + 4 * rows * cols == len(data):
            cells = [[tuple(data[start + 8 + 4 * (r * cols + c):start + 12 + 4 * (r * cols + c)])
                      for c in range(cols)] for r in range(rows)]
            return rows, cols, cells
    raise SystemExit("no board record in %s (%d bytes)" % (path, len(data)))


def colour(cells, r, c):
    colour, _level, _prize, block = cells[r][c]
    return None if colour == EMPTY else colour


def movable(cells, r, c):
    colour, _level, _prize, block = cells[r][c]
    return colour != EMPTY and block == 0


def makes_line(cells, rows, cols, r, c):
    """True when the piece at (r, c) stands in a row or column of three or more of its colour."""
    own = colour(cells, r, c)
    if own is None:
        return False
    for dr, dc in ((0, 1), (1, 0)):
        run = 1
        for sign in (1, -1):
            rr, cc = r + sign * dr, c + sign * dc
            while 0 <= rr < rows and 0 <= cc < cols and colour(cells, rr, cc) == own:
                run += 1
                rr, cc = rr + sign * dr, cc + sign * dc
        if run >= 3:
            return True
    return False


def find_move(rows, cols, cells):
    """The first swap of two neighbours that lines up three, bottom rows first
    (a match low on the board shakes up the most pieces above it)."""
    for r in reversed(range(rows)):
        for c in range(cols):
            for r2, c2 in ((r, c + 1), (r - 1, c)):
                if not (0 <= r2 < rows and 0 <= c2 < cols):
                    continue
                if not (movable(cells, r, c) and movable(cells, r2, c2)):
                    continue
                if colour(cells, r, c) == colour(cells, r2, c2):
                    continue
                swapped = [list(row) for row in cells]
                swapped[r][c], swapped[r2][c2] = swapped[r2][c2], swapped[r][c]
                if makes_line(swapped, rows, cols, r, c) or makes_line(swapped, rows, cols, r2, c2):
                    return (r, c), (r2, c2)
    return None


def cell_centre(board_doc, rows, cols, r, c):
    """Where the board lays its cells: `delta` is twice the pitch, the grid centred on the board."""
    root = ET.parse(board_doc).getroot()
    x, y = (float(v) for v in root.get("position").split(","))
    dx, dy = (float(v) for v in root.get("delta").split(","))
    x0 = x - (cols - 1) * dx * 0.25
    y0 = y - (rows - 1) * dy * 0.25
    return int(round(x0 + c * dx * 0.5)), int(round(y0 + r * dy * 0.5))


def changed(a, b, box):
    from PIL import Image, ImageChops
    x, y, w, h = (int(v) for v in box.split(","))
    first = Image.open(a).convert("RGB").crop((x, y, x + w, y + h))
    second = Image.open(b).convert("RGB").crop((x, y, x + w, y + h))
    diff = ImageChops.difference(first, second).convert("L").point(lambda v: 255 if v > 24 else 0)
    return diff.histogram()[255] / float(w * h)


def tip_panel(shot, ground):
    """The panel's flat colour is the ground picture's commonest one; the board,
    the bars and the backgrounds show it nowhere near a panel's worth."""
    from PIL import Image, ImageChops
    panel = Image.open(ground).convert("RGB")
    colour = max(panel.getcolors(panel.width * panel.height))[1]
    screen = Image.open(shot).convert("RGB")
    # 255 where a pixel is the panel's colour exactly, counted in Pillow's C
    # code: a loop over the pixels in Python cost more than the grab.
    match = [band.point(lambda v, want=want: 255 if v == want else 0)
             for band, want in zip(screen.split(), colour)]
    mask = ImageChops.multiply(ImageChops.multiply(match[0], match[1]), match[2])
    width, height = mask.size
    rows = mask.tobytes()
    columns = mask.transpose(Image.Transpose.TRANSPOSE).tobytes()
    # Every second pixel of every second row: per sampled column and row, how many.
    per_x = [(x, columns[x * height:(x + 1) * height:2].count(255)) for x in range(0, width, 2)]
    per_y = [(y, rows[y * width:(y + 1) * width:2].count(255)) for y in range(0, height, 2)]
    found = sum(n for _, n in per_x)
    # A tip without its OK button
    # (the possible-move tip's "Stuck?") shrinks its panel to as little as half
    # the picture's height, and its text covers much of what is left: a quarter
    # of that smallest panel's pixels is asked for.
    if found * 4 < panel.width * (panel.height // 2) // 4:
        return None
    # The text covers the panel's upper part, so its lower edge is the surer
    # mark. A few stray pixels of the colour elsewhere are left out.
    trim = found // 100

    def nth(counts, n):
        """The value of the n-th (from 0) sampled pixel in the counts' order."""
        for value, count in counts:
            if n < count:
                return value
            n -= count

    return (nth(per_x, trim) + nth(per_x, found - 1 - trim)) // 2, nth(per_y, found - 1 - trim)


def near_colour(shot, box, colour):
    """The crop of BOX and, per pixel in reading order, whether it is close to COLOUR.
    SHOT is a file or an image already read."""
    from PIL import Image
    x, y, w, h = (int(v) for v in box.split(","))
    want = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    image = shot if isinstance(shot, Image.Image) else Image.open(shot).convert("RGB")
    pixels = image.crop((x, y, x + w, y + h)).getdata()
    return (x, y, w, h), [max(abs(p[i] - want[i]) for i in range(3)) <= 40 for p in pixels]


def new_ink(a, b, box, colour, more=()):
    from PIL import Image, ImageChops
    first = Image.open(a).convert("RGB")
    second = Image.open(b).convert("RGB")
    if first.size != second.size:
        raise SystemExit("%s and %s differ in size" % (a, b))
    w, h = second.size
    scale = min(w / 800.0, h / 600.0)
    left, top = (w - 800 * scale) / 2, (h - 600 * scale) / 2

    def inner(box):
        x, y, bw, bh = (float(v) for v in box.split(","))
        return tuple(int(round(v)) for v in (left + x * scale, top + y * scale,
                                             left + (x + bw) * scale, top + (y + bh) * scale))

    def within(image, limit):
        """255 where every channel of the image is at most `limit`."""
        bands = [band.point(lambda v: 255 if v <= limit else 0) for band in image.split()]
        return ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])

    solid = Image.new("RGB", second.size, tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)))
    same = within(ImageChops.difference(first, second), 24)
    hits = ImageChops.subtract(within(ImageChops.difference(second, solid), 40), same)
    total = hits.histogram()[255]
    inside = hits.crop(inner(box)).histogram()[255]
    return (inside, total - inside) + tuple(hits.crop(inner(other)).histogram()[255] for other in more)


def ink(shot, box, colour):
    (_, _, w, h), near = near_colour(shot, box, colour)
    return sum(near) / float(w * h)


def inks(shot, box, colours):
    """ink of each colour, the screenshot read once."""
    from PIL import Image
    image = Image.open(shot).convert("RGB")
    return [ink(image, box, colour) for colour in colours]


def span(shot, box, colour):
    (x, _, w, _), near = near_colour(shot, box, colour)
    columns = sorted({i % w for i, hit in enumerate(near) if hit})
    return (x + columns[0], x + columns[-1]) if columns else None


def font_masks(fnt):
    """Per character: the rows of its clear ink (alpha of 3/4 or more) and of
    its clear pixels (ink or paper, not the soft edge between) as bit masks
    over the ink's width, that width, and the ink's top and left in the cell."""
    from PIL import Image
    data = open(fnt, "rb").read()
    ranges = [struct.unpack_from("<HHH", data, 8 + 6 * i) for i in range(struct.unpack_from("<I", data, 4)[0])]
    at = 8 + 6 * len(ranges)
    count = struct.unpack_from("<I", data, at)[0]
    cells = [struct.unpack_from("<5f", data, at + 4 + 20 * i) for i in range(count)]
    alpha = Image.open(fnt[:-4] + ".png").split()[3]
    width, height = alpha.size
    masks = {}
    for first, last, start in ranges:
        for code in range(first, last + 1):
            left, top, right, bottom, _ = cells[start + code - first]
            x0, x1 = round(left * width), round(right * width)
            y0, y1 = round((1 - top) * height), round((1 - bottom) * height)
            cell = [[alpha.getpixel((x, y)) for x in range(x0, x1)] for y in range(y0, y1)]
            rows = [r for r in range(len(cell)) if max(cell[r]) >= 192]
            if not rows:
                continue
            cols = [c for c in range(x1 - x0) if any(cell[r][c] >= 192 for r in rows)]
            bits = lambda r, test: sum(1 << (c - cols[0]) for c in range(cols[0], cols[-1] + 1) if test(cell[r][c]))
            span = range(rows[0], rows[-1] + 1)
            masks[chr(code)] = ([bits(r, lambda a: a >= 192) for r in span],
                                [bits(r, lambda a: a >= 192 or a < 64) for r in span],
                                cols[-1] - cols[0] + 1, rows[0], cols[0])
    return masks


def letters(shot, box, text, fnt):
    """A pixel is ink when it stands nearer the box's brightest colour than
    its row's usual (background) one: a letter drawn texel for pixel then
    shows the glyph's clear ink and paper exactly; one drawn between pixels
    loses or doubles a column or a row."""
    from PIL import Image
    x, y, w, h = (int(v) for v in box.split(","))
    grey = Image.open(shot).convert("L").crop((x, y, x + w, y + h))
    values = [[grey.getpixel((c, r)) for c in range(w)] for r in range(h)]
    brightest = max(max(row) for row in values)
    rows = []
    for row in values:
        ground = sorted(row)[w // 2]
        rows.append(sum(1 << c for c in range(w) if brightest - ground > 40 and row[c] > (ground + brightest) / 2))
    masks = font_masks(fnt)
    found = {}
    for ch in set(text) - {" "}:
        ink, clear, gw, top, left = masks[ch]
        hits = []
        for r in range(h - len(ink) + 1):
            for c in range(w - gw + 1):
                if all((rows[r + i] >> c) & clear[i] == ink[i] for i in range(len(ink))):
                    hits.append((c - left + x, r - top + y))
        found[ch] = sorted(hits)
    # Each letter in its order across: the next match of its character right of the one before.
    tops, right = [], -1
    for ch in text:
        if ch == " ":
            continue
        hit = next((hit for hit in found[ch] if hit[0] > right), None)
        tops.append("-" if hit is None else str(hit[1]))
        if hit:
            right = hit[0]
    return tops


def main(argv):
    if argv[0] == "at":
        print("%d %d" % centre(argv[1], argv[2]))
    elif argv[0] == "attr":
        root = ET.parse(argv[1]).getroot()
        node = root if root.tag == argv[2] else root.find(".//" + argv[2])
        print(node.get(argv[3]))
    elif argv[0] == "move":
        rows, cols, cells = read_board(argv[1])
        move = find_move(rows, cols, cells)
        if move:
            (r1, c1), (r2, c2) = move
            print("%d %d %d %d" % (cell_centre(argv[2], rows, cols, r1, c1) + cell_centre(argv[2], rows, cols, r2, c2)))
    elif argv[0] == "move-in":
        root = ET.parse(argv[2]).getroot()
        rows, cols = int(root.get("rows")), int(root.get("cols"))
        line = [(EMPTY,) * 4 if ch == "." else (int(ch), 0, 0, 0) for ch in argv[1]]
        cells = [line[r * cols:(r + 1) * cols] for r in range(rows)]
        move = find_move(rows, cols, cells)
        if move:
            (r1, c1), (r2, c2) = move
            print("%d %d %d %d %d %d %d %d" % (cell_centre(argv[2], rows, cols, r1, c1) + cell_centre(argv[2], rows, cols, r2, c2)
                                              + (c1, r1, c2, r2)))
    elif argv[0] == "board":
        rows, cols, cells = read_board(argv[1])
        print(" ".join("".join("%02x" % b for b in cell) for row in cells for cell in row))
    elif argv[0] == "changed":
        print("%.4f" % changed(argv[1], argv[2], argv[3]))
    elif argv[0] == "tip":
        found = tip_panel(argv[1], argv[2])
        if found:
            print("%d %d" % found)
    elif argv[0] == "ink":
        print(" ".join("%.4f" % share for share in inks(argv[1], argv[2], argv[3:])))
    elif argv[0] == "new-ink":
        print(" ".join("%d" % count for count in new_ink(argv[1], argv[2], argv[3], argv[4], argv[5:])))
    elif argv[0] == "span":
        found = span(argv[1], argv[2], argv[3])
        if found:
            print("%d %d" % found)
    elif argv[0] == "letters":
        print(" ".join(letters(argv[1], argv[2], argv[3], argv[4])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
