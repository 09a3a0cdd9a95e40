#!/usr/bin/env python3
"""Writes the data tree of the run and replay end-to-end tests into a game directory.

usage: run_fixture.py DIR [replay]
  Stage 1 of the normal set: a floor along the bottom row, walls at both sides, the player
  starting at x = 64 on the floor and one snack at x = 192 on the floor. With "replay", also a
  stored best-time replay of stage 1 that holds right for 200 frames.
"""
import os
import struct
import sys


def words(path, values):
    with open(path, "wb") as f:
        f.write(struct.pack("<%di" % len(values), *values))


def main():
    root = sys.argv[1]
    for d in ("save", "config", "data/1", "replay/0", "replay/1", "replay/2", "image"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    back = [0] * 340
    for c in range(20):
        back[15 * 20 + c] = 100
    for r in range(15):
        back[r * 20] = back[r * 20 + 19] = 100
    back[320 + 9] = 2   # start column
    back[320 + 10] = 1  # start row: standing on the bottom row
    snacks = [0] * 340
    snacks[14 * 20 + 6] = 101
    words(os.path.join(root, "data/1/1_1.map"), back)
    words(os.path.join(root, "data/1/2_1.map"), [0] * 320)
    words(os.path.join(root, "data/1/i1_1.map"), [0] * 340)
    words(os.path.join(root, "data/1/e1_1.map"), snacks)
    if len(sys.argv) > 2 and sys.argv[2] == "replay":
        replay = [0] * 36000
        for k in range(1, 201):
            replay[k] = 10  # right held
        words(os.path.join(root, "replay/1/replay_data_1.dat"), replay)


if __name__ == "__main__":
    main()
