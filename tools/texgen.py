#!/usr/bin/env python3
"""Makes textures for the default data: RGBA PNGs drawn from code, and atlases
(a PNG of packed frames plus its ".atlas" document).

    texgen.py checker out.png --size 64x32 --cell 8 --colors ff3030ff,3030ffff
    texgen.py atlas out.atlas --image textures/out_atlas.png \\
        --frame play:16x16:30c030ff --frame stop:24x8:c03030ff:2,3,1,1

A frame is id:WxH:RRGGBBAA, optionally with the margins trimmed off its
untrimmed picture as left,top,right,bottom; it is packed left to right with one
transparent pixel between frames. --image is the data-relative path the
document names; the PNG is written beside the document under its file name.
"""
import argparse
import os
import struct
import sys
import zlib


def png_bytes(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def colour(text):
    value = int(text, 16)
    return ((value >> 24) & 255, (value >> 16) & 255, (value >> 8) & 255, value & 255)


def size(text):
    w, h = text.lower().split("x")
    return int(w), int(h)


def checker(args):
    width, height = size(args.size)
    colours = [colour(c) for c in args.colors.split(",")]
    rows = [[colours[(x // args.cell + y // args.cell) % len(colours)] for x in range(width)]
            for y in range(height)]
    with open(args.output, "wb") as out:
        out.write(png_bytes(width, height, rows))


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
    with open(os.path.join(folder, os.path.basename(args.image)), "wb") as out:
        out.write(png_bytes(width, height, rows))
    with open(args.output, "w", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<atlas texture="%s">\n%s\n</atlas>\n'
                  % (args.image, "\n".join(lines)))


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
    args = parser.parse_args(argv)
    (checker if args.kind == "checker" else atlas)(args)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
