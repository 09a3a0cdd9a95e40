#!/usr/bin/env python3
"""Writes the game folder of the player's-layer end-to-end test.

usage: layer_fixture.py DIR LAYER_SHEET_HEADER
  image/color.bmp            a palette of plain colours, one per piece below (COLOURS)
  image/sys/layer_font.bmp   every cell of the layer's font green: drawn text shows as green
  image/sys/layer_ui.bmp     each piece of the layer's interface picture in a colour of its own,
                             at the places game/layer_sheet.h gives (read from that header)
  image/bak/1.bmp            the ending's back layer, blue
  data/1/                    two stages: stage 1 with a snack on the start and one far to the
                             right (off screen), stage 2 with a snack on the start; no stage 3,
                             so that clearing stage 2 ends the set
  data/1/names.txt           their names and the first chapter's title
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp8 import write_bmp  # noqa: E402

# Palette index: colour. The test reads the pieces back by these colours.
COLOURS = {
    0: 0x000000,
    1: 0xff0000,   # unused
    2: 0x0000ff,   # the ending's back layer
    3: 0x00ff00,   # text
    4: 0xffff00,   # band strips
    5: 0xff00ff,   # the tab behind the mode label
    6: 0x00ffff,   # panels
    7: 0xffffff,   # the chosen row's bar
    8: 0x808080,   # shades
    9: 0xff8000,   # the snack arrow
    10: 0x800080,  # the splash
    11: 0x008080,  # the pop
    12: 0x804000,  # stars, the dash cell
}
PIECES = {  # piece name in the header: palette index
    "LR_BAND_TOP": 4, "LR_BAND_BOTTOM": 4, "LR_BAND_TAB": 5, "LR_PANEL": 6, "LR_BAR": 7,
    "LR_SHADE_HALF": 8, "LR_SHADE_QUARTER": 8, "LR_STAR": 12, "LR_STAR_EMPTY": 12,
    "LR_DASH": 12, "LR_ARROW": 9, "LR_SPLASH": 10, "LR_POP": 11,
}
FRAMES = {"LR_ARROW": "LAYER_ARROW_FRAMES", "LR_SPLASH": "LAYER_SPLASH_FRAMES",
          "LR_POP": "LAYER_POP_FRAMES"}


def header_layout(path):
    text = open(path).read()
    rects = {m.group(1): tuple(int(v) for v in m.group(2, 3, 4, 5)) for m in re.finditer(
        r"constexpr LayerRect (\w+) = \{(\d+), (\d+), (\d+), (\d+)\};", text)}
    numbers = {m.group(1): int(m.group(2)) for m in re.finditer(r"(\w+) = (\d+)", text)}
    return rects, numbers


def words(path, values):
    with open(path, "wb") as f:
        f.write(struct.pack("<%di" % len(values), *values))


def stage(root, n, snacks):
    back = [0] * 340
    for c in range(20):
        back[15 * 20 + c] = 100
    for r in range(15):
        back[r * 20] = back[r * 20 + 19] = 100
    back[320 + 9] = 2   # start column
    back[320 + 10] = 1  # on the bottom row
    grid = [0] * 340
    for col, row in snacks:
        grid[row * 20 + col] = 101
    words(os.path.join(root, "data/1/1_%d.map" % n), back)
    words(os.path.join(root, "data/1/2_%d.map" % n), [0] * 320)
    words(os.path.join(root, "data/1/i1_%d.map" % n), [0] * 340)
    words(os.path.join(root, "data/1/e1_%d.map" % n), grid)


def main():
    root, header = sys.argv[1], sys.argv[2]
    rects, numbers = header_layout(header)
    for d in ("save", "config", "data/1", "replay/0", "replay/1", "replay/2", "image/sys",
              "image/bak"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    pal = [COLOURS.get(i, 0) for i in range(256)]
    write_bmp(os.path.join(root, "image/color.bmp"), 16, 16, pal, lambda x, y: 0)
    write_bmp(os.path.join(root, "image/bak/1.bmp"), 320, 240, pal, lambda x, y: 2)
    w, h = numbers["LAYER_FONT_W"], numbers["LAYER_FONT_H"]
    write_bmp(os.path.join(root, "image/sys/layer_font.bmp"), w, h, pal, lambda x, y: 3)
    boxes = []
    for name, index in PIECES.items():
        x, y, rw, rh = rects[name]
        frames = numbers[FRAMES[name]] if name in FRAMES else 1
        boxes.append((x, y, x + rw * frames, y + rh, index))

    def ui(x, y):
        for x0, y0, x1, y1, index in boxes:
            if x0 <= x < x1 and y0 <= y < y1:
                return index
        return 0
    write_bmp(os.path.join(root, "image/sys/layer_ui.bmp"), numbers["LAYER_UI_W"],
              numbers["LAYER_UI_H"], pal, ui)
    stage(root, 1, [(2, 14), (18, 14)])
    stage(root, 2, [(2, 14)])
    with open(os.path.join(root, "data/1/names.txt"), "w") as f:
        f.write("chapter 1 Testing\nstage 1 Far Snack\nstage 2 Quick One\n")


if __name__ == "__main__":
    main()
