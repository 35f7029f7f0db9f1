#!/usr/bin/python3
"""Makes test textures for the default data: RGBA PNGs drawn from code, and atlases
(a PNG of packed frames plus its ".atlas" document).

    texgen.py checker out.png --size 64x32 --cell 8 --colors ff3030ff,3030ffff
    texgen.py atlas out.atlas --image textures/out_atlas.png \\
        --frame play:16x16:30c030ff --frame stop:24x8:c03030ff:2,3,1,1
    texgen.py dds out.dds --format dxt5 --size 16x8 --cell 4 --colors ff0000ff,0000ff80 --mips
    texgen.py glow out.png --size 32x32 --color a0e0ffff
    texgen.py mng out.mng --size 4x3 --cell 1 --colors ff0000ff,00ff0080

A glow is one colour whose alpha falls from the centre to nothing at the edge
of the inscribed ellipse (squared falloff).
An MNG is the checker as the one image of a still MNG stream; no library at
hand writes MNG, so its chunks are built here. PNGs are written by Pillow.

A DDS texture is the same checker in one of the formats dxt1, dxt3, dxt5,
argb8888, xrgb8888, rgb565, argb1555 and argb4444; with --mips the smaller
levels follow it (each taking every other pixel of the one before).
An atlas frame is id:WxH:RRGGBBAA, optionally with the margins trimmed off its
untrimmed picture as left,top,right,bottom; it is packed left to right with one
transparent pixel between frames. --image is the data-relative path the
document names; the PNG is written beside the document under its file name.
"""
import argparse
import os
import struct
import sys
import zlib

from PIL import Image


def chunk(tag, body):
    """One MNG chunk: length, tag, body and the CRC of tag and body."""
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


def png_chunks(width, height, pixels):
    """The IHDR, IDAT and IEND chunks of an 8-bit RGBA image, as an MNG embeds them.
    pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    return (chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_png(path, width, height, pixels):
    image = Image.new("RGBA", (width, height))
    image.putdata([p for row in pixels for p in row])
    image.save(path, optimize=True)


def mng_bytes(width, height, pixels):
    """A still MNG: the header (frame size, 1 tick per second, one layer and one
    frame, no play time, no simplicity profile), the image itself and the end."""
    header = struct.pack(">7I", width, height, 1, 1, 1, 0, 0)
    return (b"\x8aMNG\r\n\x1a\n" + chunk(b"MHDR", header)
            + png_chunks(width, height, pixels) + chunk(b"MEND", b""))


def colour(text):
    value = int(text, 16)
    return ((value >> 24) & 255, (value >> 16) & 255, (value >> 8) & 255, value & 255)


def size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


def checker(args):
    width, height = size(args.size)
    write_png(args.output, width, height, checker_rows(args))


def mng(args):
    width, height = size(args.size)
    with open(args.output, "wb") as out:
        out.write(mng_bytes(width, height, checker_rows(args)))


def checker_rows(args):
    width, height = size(args.size)
    colours = [colour(c) for c in args.colors.split(",")]
    return [[colours[(x // args.cell + y // args.cell) % len(colours)] for x in range(width)]
            for y in range(height)]


# Uncompressed formats: bits per pixel and the red, green, blue and alpha masks.
MASKED = {
    "argb8888": (32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
    "xrgb8888": (32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0),
    "rgb565": (16, 0xF800, 0x07E0, 0x001F, 0),
    "argb1555": (16, 0x7C00, 0x03E0, 0x001F, 0x8000),
    "argb4444": (16, 0x0F00, 0x00F0, 0x000F, 0xF000),
}


def pack_masked(pixel, masks):
    value = 0
    for channel, mask in zip(pixel, masks):
        if mask:
            shift = (mask & -mask).bit_length() - 1
            top = mask >> shift
            value |= ((channel * top + 127) // 255) << shift
    return value


def to565(c):
    return ((c[0] * 31 + 127) // 255) << 11 | ((c[1] * 63 + 127) // 255) << 5 | ((c[2] * 31 + 127) // 255)


def from565(v):
    r, g, b = (v >> 11) & 31, (v >> 5) & 63, v & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def nearest(palette, c):
    return min(range(len(palette)), key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))


def colour_block(pixels, transparent_allowed):
    """pixels: 16 (r, g, b, a); the block's two colours and sixteen 2-bit indices."""
    holes = transparent_allowed and any(p[3] < 128 for p in pixels)
    solid = [p for p in pixels if not (holes and p[3] < 128)] or [(0, 0, 0, 0)]
    key = lambda p: p[0] * 3 + p[1] * 6 + p[2]
    c0, c1 = to565(max(solid, key=key)), to565(min(solid, key=key))
    if holes:
        c0, c1 = min(c0, c1), max(c0, c1)
        a, b = from565(c0), from565(c1)
        palette = [a, b, tuple((a[k] + b[k]) // 2 for k in range(3))]
    else:
        if c0 < c1:
            c0, c1 = c1, c0
        a, b = from565(c0), from565(c1)
        palette = [a, b, tuple((2 * a[k] + b[k]) // 3 for k in range(3)),
                   tuple((a[k] + 2 * b[k]) // 3 for k in range(3))]
        if c0 == c1:
            palette = [a]
    indices = 0
    for i, p in enumerate(pixels):
        index = 3 if holes and p[3] < 128 else nearest(palette, p)
        indices |= index << (2 * i)
    return struct.pack("<HHI", c0, c1, indices)


def alpha_block(kind, pixels):
    if kind == "dxt3":
        nibbles = [(p[3] * 15 + 127) // 255 for p in pixels]
        return bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, 16, 2))
    a0, a1 = max(p[3] for p in pixels), min(p[3] for p in pixels)
    table = [a0, a1] + [((7 - i) * a0 + i * a1) // 7 for i in range(1, 7)]
    bits = 0
    if a0 != a1:
        for i, p in enumerate(pixels):
            bits |= min(range(8), key=lambda j: abs(table[j] - p[3])) << (3 * i)
    return bytes((a0, a1)) + bits.to_bytes(6, "little")


def dds_level(kind, rows):
    height, width = len(rows), len(rows[0])
    out = bytearray()
    if kind in MASKED:
        bits, *masks = MASKED[kind]
        for row in rows:
            for p in row:
                out += pack_masked(p, masks).to_bytes(bits // 8, "little")
        return bytes(out)
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            # Pixels past the edge repeat the last row and column.
            block = [rows[min(by + i // 4, height - 1)][min(bx + i % 4, width - 1)] for i in range(16)]
            if kind != "dxt1":
                out += alpha_block(kind, block)
            out += colour_block(block, kind == "dxt1")
    return bytes(out)


def dds(args):
    rows = checker_rows(args)
    levels = [rows]
    while args.mips and (len(levels[-1]) > 1 or len(levels[-1][0]) > 1):
        last = levels[-1]
        levels.append([row[::2] for row in last[::2]])
    width, height = len(rows[0]), len(rows)
    compressed = args.format not in MASKED
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x80000 if compressed else 0x8) | (0x20000 if args.mips else 0)
    first = dds_level(args.format, rows)
    pitch = len(first) if compressed else width * MASKED[args.format][0] // 8
    if compressed:
        pixel_format = struct.pack("<II4s20x", 32, 0x4, args.format.upper().encode())
    else:
        bits, r, g, b, a = MASKED[args.format]
        pixel_format = struct.pack("<IIIIIIII", 32, 0x40 | (0x1 if a else 0), 0, bits, r, g, b, a)
    caps = 0x1000 | (0x400008 if args.mips else 0)
    header = (struct.pack("<4sIIIIIII44x", b"DDS ", 124, flags, height, width, pitch, 0,
                          len(levels) if args.mips else 0)
              + pixel_format + struct.pack("<IIII4x", caps, 0, 0, 0))
    with open(args.output, "wb") as out:
        out.write(header + b"".join(dds_level(args.format, level) for level in levels))


def atlas(args):
    frames = []
    for described in args.frame:
        parts = described.split(":")
        fid, (w, h), rgba = parts[0], size(parts[1]), colour(parts[2])
        trim = [int(v) for v in parts[3].split(",")] if len(parts) > 3 else [0, 0, 0, 0]
        frames.append((fid, w, h, rgba, trim))
    width = sum(f[1] for f in frames) + len(frames) + 1
    height = max(f[2] for f in frames) + 2
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    lines = []
    x = 1
    for fid, w, h, rgba, (left, top, right, bottom) in frames:
        for yy in range(1, 1 + h):
            for xx in range(x, x + w):
                rows[yy][xx] = rgba
        # The rectangle names the frame's last column and row.
        lines.append('  <frame id="%s" rect="%d %d %d %d" source_size="%d %d" source_offset="%d %d"/>'
                     % (fid, x, 1, x + w - 1, h, left + w + right, top + h + bottom, left, top))
        x += w + 1
    folder = os.path.dirname(args.output)
    write_png(os.path.join(folder, os.path.basename(args.image)), width, height, rows)
    with open(args.output, "w", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<atlas texture="%s">\n%s\n</atlas>\n'
                  % (args.image, "\n".join(lines)))


def glow(args):
    width, height = size(args.size)
    r, g, b, a = colour(args.color)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx = (x + 0.5 - width / 2) / (width / 2)
            dy = (y + 0.5 - height / 2) / (height / 2)
            fall = max(0.0, 1.0 - (dx * dx + dy * dy) ** 0.5)
            row.append((r, g, b, int(round(a * fall * fall))))
        rows.append(row)
    write_png(args.output, width, height, rows)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="kind", required=True)
    c = sub.add_parser("checker")
    c.add_argument("output")
    c.add_argument("--size", default="64x32")
    c.add_argument("--cell", type=int, default=8)
    c.add_argument("--colors", default="ffffffff,000000ff")
    a = sub.add_parser("atlas")
    a.add_argument("output")
    a.add_argument("--image", required=True)
    a.add_argument("--frame", action="append", required=True)
    d = sub.add_parser("dds")
    d.add_argument("output")
    d.add_argument("--format", required=True, choices=["dxt1", "dxt3", "dxt5"] + sorted(MASKED))
    d.add_argument("--size", default="16x8")
    d.add_argument("--cell", type=int, default=4)
    d.add_argument("--colors", default="ffffffff,000000ff")
    d.add_argument("--mips", action="store_true")
    w = sub.add_parser("glow")
    w.add_argument("output")
    w.add_argument("--size", default="32x32")
    w.add_argument("--color", default="ffffffff")
    m = sub.add_parser("mng")
    m.add_argument("output")
    m.add_argument("--size", default="4x3")
    m.add_argument("--cell", type=int, default=1)
    m.add_argument("--colors", default="ffffffff,000000ff")
    args = parser.parse_args(argv)
    {"checker": checker, "atlas": atlas, "dds": dds, "glow": glow, "mng": mng}[args.kind](args)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
