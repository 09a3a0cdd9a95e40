#!/usr/bin/env python3
"""Writes small 8-bit palettised BMP files for the end-to-end fixtures.

usage: bmp8.py OUT WIDTH HEIGHT PALETTE PIXELS
  PALETTE: comma-separated RRGGBB colours (entries 0..n-1, the rest black)
  PIXELS:  "split:A:B" (left half index A, right half index B) or "fill:A"
"""
import struct
import sys


def write_bmp(path, w, h, palette, pixel):
    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytes(pixel(x, y) for x in range(w))
        data += line + b"\0" * (row - w)
    pal = bytearray()
    for i in range(256):
        rgb = palette[i] if i < len(palette) else 0
        pal += bytes((rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255, 0))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + data)


def main():
    out, w, h, pal, pix = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    palette = [int(c, 16) for c in pal.split(",")]
    kind, *args = pix.split(":")
    if kind == "split":
        a, b = int(args[0]), int(args[1])
        write_bmp(out, w, h, palette, lambda x, y: a if x < w // 2 else b)
    else:
        a = int(args[0])
        write_bmp(out, w, h, palette, lambda x, y: a)


if __name__ == "__main__":
    main()
