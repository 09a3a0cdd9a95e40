#!/usr/bin/env python3
"""Writes the title picture of the window-size end-to-end tests into a game directory.

usage: picture_fixture.py DIR
  image/color.bmp           a palette of 256 distinct colours, entry 0 black
  image/bak/1_256.bmp       the title's background: every pixel an index from a fixed noise
  image/title/title2_2.bmp  the title's menu picture, drawn with a colour key: index 0 (clear)
                            except a box of two colours with clear holes
  expected.bmp              the title frame the game must show: the background with the box
                            drawn over it where the box is not clear
The title draws nothing else when its other pictures are missing, so its frame is exactly
expected.bmp, frame after frame.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp8 import write_bmp  # noqa: E402

W, H = 320, 240


def palette():
    return [0] + [(i << 16) | (((i * 53) & 255) << 8) | (255 - i) for i in range(1, 256)]


def noise(x, y):
    v = (x * 73856093) ^ (y * 19349663) ^ ((x * y) * 83492791)
    return (v >> 3) % 256


def box(x, y):
    if not (40 <= x < 120 and 60 <= y < 180):
        return 0
    if (x // 4 + y // 4) % 5 == 0:
        return 0  # a hole: the background shows through
    return 200 if (x + y) % 2 else 201


def main():
    root = sys.argv[1]
    for d in ("image/bak", "image/title", "save", "config", "data"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    pal = palette()
    write_bmp(os.path.join(root, "image/color.bmp"), 16, 16, pal, lambda x, y: 0)
    write_bmp(os.path.join(root, "image/bak/1_256.bmp"), W, H, pal, noise)
    write_bmp(os.path.join(root, "image/title/title2_2.bmp"), W, H, pal, box)
    write_bmp(os.path.join(root, "expected.bmp"), W, H, pal,
              lambda x, y: box(x, y) or noise(x, y))


if __name__ == "__main__":
    main()
