"""Compares pictures rendered from tools/art with the committed ones in data/.

    compare_art.py MANIFEST RENDERED_DATA COMMITTED_DATA
    compare_art.py --pair A.png B.png     (exit 1 when the two differ)

Renderers differ by a few levels of antialiasing, so pixels are compared
premultiplied (the colour under a transparent pixel does not count) and a
picture matches when few pixels move and none moves far. Atlas frames are
compared as the untrimmed pictures their documents describe, so a trim that
moves by one pixel of faint edge does not count either. Atlases must also keep
a transparent gutter around every frame, and no committed picture may hide a
dark colour under the transparent pixels next to its edges: the engine blends
straight alpha, and a filtered edge would mix that colour in as a dark fringe.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

import numpy
from PIL import Image

SMALL, LARGE, FEW = 24, 96, 0.005


def premultiplied(image):
    pixels = numpy.array(image.convert("RGBA"), dtype=numpy.int32)
    pixels[..., :3] = pixels[..., :3] * pixels[..., 3:] // 255
    return pixels


def difference(a, b):
    """None when the two match, else why not."""
    if a.size != b.size:
        return "size %dx%d, not %dx%d" % (a.size + b.size)
    moves = numpy.abs(premultiplied(a) - premultiplied(b)).max(axis=2)
    worst = int(moves.max()) if moves.size else 0
    moved = int((moves > SMALL).sum())
    if worst > LARGE or moved > FEW * a.width * a.height:
        return "%d pixels differ by more than %d levels, the worst by %d" % (moved, SMALL, worst)
    return None


def frames(document, data_root):
    """id -> (untrimmed frame picture, rectangle) of an atlas document."""
    root = ET.parse(document).getroot()
    sheet = Image.open(os.path.join(data_root, root.get("texture"))).convert("RGBA")
    out = {}
    for node in root.findall("frame"):
        left, top, right, bottom = (int(v) for v in node.get("rect").split())
        width, height = (int(v) for v in node.get("source_size").split())
        x, y = (int(v) for v in node.get("source_offset").split())
        picture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        picture.paste(sheet.crop((left, top, right + 1, bottom + 1)), (x, y))
        out[node.get("id")] = (picture, (left, top, right, bottom))
    return out, sheet


def gutter_faults(name, rects, sheet):
    faults = []
    alpha = sheet.getchannel("A")
    for fid, (left, top, right, bottom) in rects.items():
        if left < 1 or top < 1 or right + 1 >= sheet.width or bottom + 1 >= sheet.height:
            faults.append("%s: frame %s touches the edge of the sheet" % (name, fid))
            continue
        ring = [(x, top - 1) for x in range(left - 1, right + 2)] + [(x, bottom + 1) for x in range(left - 1, right + 2)]
        ring += [(left - 1, y) for y in range(top, bottom + 1)] + [(right + 1, y) for y in range(top, bottom + 1)]
        if any(alpha.getpixel(p) for p in ring):
            faults.append("%s: frame %s has no transparent gutter" % (name, fid))
    return faults


def fringe_faults(name, image):
    """Transparent pixels beside a solid one that are far darker than every
    visible neighbour."""
    pixels = numpy.array(image.convert("RGBA"), dtype=numpy.int32)
    luminance = (299 * pixels[..., 0] + 587 * pixels[..., 1] + 114 * pixels[..., 2]) // 1000
    # The darkest solid pixel among the four neighbours, read from a copy with
    # a border that holds none.
    height, width = luminance.shape
    solid = numpy.full((height + 2, width + 2), numpy.iinfo(numpy.int32).max, dtype=numpy.int32)
    solid[1:-1, 1:-1] = numpy.where(pixels[..., 3] >= 200, luminance, solid[1:-1, 1:-1])
    darkest = numpy.minimum.reduce([solid[1 + dy:height + 1 + dy, 1 + dx:width + 1 + dx]
                                    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))])
    hidden = (pixels[..., 3] == 0) & (darkest < numpy.iinfo(numpy.int32).max) & (luminance < darkest - 48)
    count = int(hidden.sum())
    return ["%s: %d transparent pixels beside its edges hide a dark colour" % (name, count)] if count else []


def compare(manifest_path, rendered, committed):
    with open(manifest_path, encoding="utf-8") as f:
        manifest = json.load(f)
    faults = []
    for entry in manifest["pictures"]:
        name = entry["out"]
        if entry.get("kind") == "atlas":
            new, _ = frames(os.path.join(rendered, name), rendered)
            old, sheet = frames(os.path.join(committed, name), committed)
            if sorted(new) != sorted(old):
                faults.append("%s: frames %s, committed %s" % (name, sorted(new), sorted(old)))
                continue
            for fid in new:
                why = difference(new[fid][0], old[fid][0])
                if why:
                    faults.append("%s frame %s: %s" % (name, fid, why))
            faults += gutter_faults(name, {fid: old[fid][1] for fid in old}, sheet)
            faults += fringe_faults(entry["image"], sheet)
        else:
            shipped = Image.open(os.path.join(committed, name))
            why = difference(Image.open(os.path.join(rendered, name)), shipped)
            if why:
                faults.append("%s: %s" % (name, why))
            faults += fringe_faults(name, shipped)
    return faults


def main(argv):
    if argv[0] == "--pair":
        return 1 if difference(Image.open(argv[1]), Image.open(argv[2])) else 0
    if argv[0] == "--fringe":
        return 1 if fringe_faults(argv[1], Image.open(argv[1])) else 0
    faults = compare(*argv)
    for fault in faults:
        print("differs from its source: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
