#!/usr/bin/env python3
"""Packs the bundled stages, their solution replays and typical saves into the input format of
each fuzz target (see the comment at the top of each fuzz/fuzz_*.cpp), one file per seed under
OUT/<target>/. The parse and the play target of a file read the same format and get the same
seeds, and the parse target some of its own.

usage: make_seeds.py --game build/game --stages stages --replayc build/tools/stagec/replayc
                     --out build/fuzz-seeds
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

OPENING_FRAMES = 16  # frames of the opening iris before play; the first reads no game input
MAX_ROOM_FRAMES = 1200


def words_le(words):
    return struct.pack("<%di" % len(words), *words)


def chunk(data):
    return struct.pack("<I", len(data)) + data


def read_words(path):
    with open(path, "rb") as f:
        data = f.read()
    data = data[: len(data) // 4 * 4]
    return list(struct.unpack("<%di" % (len(data) // 4), data))


def trimmed(words):
    """Words up to the last non-zero one: the rest of a replay file is zero."""
    end = len(words)
    while end > 1 and words[end - 1] == 0:
        end -= 1
    return words[:end]


def button_byte(word):
    """A replay frame word as the held-button byte of fuzz_common.h (bit 0 up, 1 down, 2 left,
    3 right, 4 rope key Z, 5 jump key X); the jump push follows from the held jump key."""
    bits = 0
    digits = [(word // 10 ** k) % 10 for k in range(7)]
    if digits[0]:
        bits |= 1 << 2
    if digits[1]:
        bits |= 1 << 3
    if digits[2]:
        bits |= 1 << 0
    if digits[3]:
        bits |= 1 << 1
    if digits[4]:
        bits |= 1 << 4
    if digits[5] or digits[6]:
        bits |= 1 << 5
    return bits


def play_bytes(replay_words):
    """Held buttons per scene frame that repeat a replay in recording mode: the input read at
    the end of frame k is acted on in frame k + 1, and play starts after the opening."""
    out = bytearray(OPENING_FRAMES - 1)
    for w in replay_words[1:]:
        out.append(button_byte(w))
    return bytes(out)


def default_config():
    """The config record of a first start (desktop key map)."""
    g = [0] * 1024
    g[0:12] = [0, 4, 2, 6, 12, 15, 14, 13, 10, 11, 8, 9]
    g[60] = 128
    g[70] = g[71] = 1
    g[111], g[112], g[113] = 59, 59, 99
    g[120] = 1
    g[121] = 1
    g[123] = -1
    g[137] = 1595959
    g[138] = 999
    for i in range(201, 301):
        g[i] = 1105959
    for i in range(301, 401):
        g[i] = 100
    return g


def new_game_work(set_no, stage_no):
    w = [0] * 1024
    w[0], w[1], w[2], w[3], w[5], w[6] = 256, 48, set_no, stage_no, 3, 3
    return w


def bundled_rooms(game):
    rooms = []
    data = os.path.join(game, "data")
    for set_name in sorted(os.listdir(data)):
        if not set_name.isdigit():
            continue
        for name in os.listdir(os.path.join(data, set_name)):
            if name.startswith("1_") and name.endswith(".map"):
                rooms.append((int(set_name), int(name[2:-4])))
    return sorted(rooms)


def room_file(game, set_no, fmt, n):
    path = os.path.join(game, "data", str(set_no), fmt % n)
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        return f.read()


def solutions(stages, replayc, tmp):
    """(set, stage) -> replay words of the bundled solution."""
    out = {}
    for set_name in sorted(os.listdir(stages)):
        d = os.path.join(stages, set_name)
        if not set_name.isdigit() or not os.path.isdir(d):
            continue
        for name in os.listdir(d):
            if not name.endswith(".replay"):
                continue
            n = int(name[:-7])
            dat = os.path.join(tmp, "%s_%d.dat" % (set_name, n))
            subprocess.run([replayc, os.path.join(d, name), dat], check=True,
                           stdout=subprocess.DEVNULL)
            out[(int(set_name), n)] = trimmed(read_words(dat))
    return out


class Seeds:
    def __init__(self, out):
        self.out = out
        self.count = {}

    def add(self, kind, name, data, modes=("parse", "play")):
        """A seed of fuzz_<kind>_parse and fuzz_<kind>_play (or of the modes given)."""
        for mode in modes:
            target = "fuzz_%s_%s" % (kind, mode)
            d = os.path.join(self.out, target)
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
            self.count[target] = self.count.get(target, 0) + 1


def room_seeds(seeds, game, rooms, sols):
    for set_no, n in rooms:
        back = room_file(game, set_no, "1_%d.map", n)
        header = read_header(back)
        # The room behind the first open exit, as the target writes it behind every exit.
        nxt = b""
        for flag, target in ((0, 1), (2, 3), (4, 5), (6, 7)):
            if header[flag] == 1:
                nxt = room_file(game, set_no, "1_%d.map", header[target])
                break
        head = b"".join(chunk(f) for f in (
            back, room_file(game, set_no, "2_%d.map", n), room_file(game, set_no, "i1_%d.map", n),
            room_file(game, set_no, "e1_%d.map", n), nxt))
        buttons = play_bytes(sols.get((set_no, n), [0]))[:MAX_ROOM_FRAMES]
        seeds.add("room", "room_%d_%d_draw" % (set_no, n), head + bytes([0x08, 0]) + buttons,
                  ("play",))
        seeds.add("room", "room_%d_%d" % (set_no, n), head + bytes([0x00, 0]) + buttons)
    # Files longer than the game reads (4096 bytes): the tails must be ignored.
    set_no, n = rooms[-1]
    tail = bytes(range(256)) * 20
    files = [room_file(game, set_no, f, n) for f in ("1_%d.map", "2_%d.map", "i1_%d.map", "e1_%d.map")]
    long = b"".join(chunk((f + tail)[:5000]) for f in files) + chunk(b"")
    seeds.add("room", "room_%d_%d_5000_bytes" % (set_no, n), long + bytes([0x08, 0]))
    seeds.add("room", "room_%d_%d_5000_bytes_nodraw" % (set_no, n), long + bytes([0x00, 0]),
              ("parse",))


def read_header(back):
    words = list(struct.unpack("<%di" % (len(back) // 4), back[: len(back) // 4 * 4]))
    words += [0] * (340 - len(words))
    return words[320:340]


def config_seeds(seeds, sols):
    base = default_config()
    # Frames before the title: logo 8, option 40, ending 4 in the play target, 1 each in the
    # parse target (no key pushed in them).
    before_title = {"play": bytes(8 + 40 + 4), "parse": bytes(3)}
    seeds.add("config", "default_idle", chunk(words_le(base)))
    # OK on the title starts a new run of the selected stage, which then plays that stage's
    # solution: pushed in the title's fifth frame in the play target, in its first in the
    # parse target.
    title = {"play": bytes(4) + bytes([0x10]), "parse": bytes([0x10])}
    for (set_no, n), sol in sorted(sols.items()):
        if set_no == 0:
            continue
        g = list(base)
        g[120] = n
        g[126] = 1 if set_no == 2 else 0
        for mode in ("parse", "play"):
            seeds.add("config", "new_run_%d_%d" % (set_no, n),
                      chunk(words_le(g)) + before_title[mode] + title[mode]
                      + play_bytes(sol)[:400], (mode,))
    # A config of a played game: records, a look, the rope style, volume, clock.
    g = list(base)
    g[122], g[133], g[60], g[107:111] = 2, 4, 70, [30, 20, 10, 5]
    for i in range(1, 16):
        g[200 + i] = 1003000 + i
        g[300 + i] = 3 + i
    for mode in ("parse", "play"):
        seeds.add("config", "played", chunk(words_le(g)) + before_title[mode] + bytes([0x08] * 3),
                  (mode,))
    seeds.add("config", "short_8_bytes", chunk(words_le(base[:2])))


def worksave_seeds(seeds, rooms, sols):
    for set_no, n in rooms:
        sol = sols.get((set_no, n), [0])
        seeds.add("worksave", "work_%d_%d" % (set_no, n),
                  chunk(words_le(new_game_work(set_no, n))) + bytes([0x08])
                  + struct.pack("<i", 1000000) + play_bytes(sol)[:300])
    seeds.add("worksave", "all_stages_run",
              chunk(words_le(new_game_work(1, 1))) + bytes([0x02]) + struct.pack("<i", 1012345))


def replay_seeds(seeds, sols):
    for (set_no, n), sol in sorted(sols.items()):
        if n >= 64:
            continue
        seeds.add("replay", "solution_%d_%d" % (set_no, n),
                  bytes([0x04, set_no, n]) + chunk(words_le(sol)))
        seeds.add("replay", "solution_%d_%d_nodraw" % (set_no, n),
                  bytes([0x02, set_no, n]) + chunk(words_le(sol)))
    # A replay longer than the buffer (144000 bytes): the words past it must be ignored.
    sol = sols.get((1, 1))
    if sol:
        words = sol + [0] * (36000 - len(sol)) + [1111111] * 250
        seeds.add("replay", "solution_1_1_145000_bytes", bytes([0x00, 1, 1])
                  + chunk(words_le(words)))


def names_seeds(seeds, game):
    """The bundled names files, at a chapter's first stage and at another, walking right."""
    for set_no in (0, 1, 2):
        path = os.path.join(game, "data", str(set_no), "names.txt")
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            text = f.read()
        for n in (1, 12):
            seeds.add("names", "names_%d_%d" % (set_no, n),
                      chunk(text) + bytes([set_no, n]) + bytes([0x08]) * 120)


def settings_seeds(seeds):
    """save/settings.txt: none, the defaults written out, keys and pad buttons bound, lines of
    another version and damaged ones; on the page, walking its rows, changing values, binding."""
    texts = {
        "none": b"",
        "defaults": b"# vok: the player's settings\nmusic = 10\neffects = 10\nscale = auto\n"
                    b"fullscreen = off\nsnack_arrow = on\nminimap_in_play = off\n",
        "bound": b"music = 3\neffects = 7\nscale = 2\nfullscreen = on\nkey.up = w\n"
                 b"key.down = s\nkey.left = a\nkey.right = d\nkey.rope = space\n"
                 b"key.jump = left shift\nkey.pause = return\npad.up = 11\npad.down = none\n"
                 b"pad.rope = 3\npad.jump = 0\npad.pause = 7\n",
        "damaged": b"future = 1\r\nmusic = 11\nkey.jump = z\nkey.rope = z\nmusic\n"
                   b"= 4\npad.up = 19\nscale = 99\n# note\n\tminimap_in_play = yes\n",
    }
    # Down through the rows, left and right on each, OK on the first action (then its new key),
    # and back.
    walk = bytes([0x00, 0x02, 0x00, 0x04, 0x00, 0x08, 0x00] * 15)
    bind = bytes([0x00, 0x10, 0x00, 0x40, 0x00, 0x02, 0x00, 0x10, 0x00, 0x01, 0x00, 0x20])
    for name, text in texts.items():
        seeds.add("settings", "settings_%s_walk" % name, chunk(text) + walk)
        seeds.add("settings", "settings_%s_bind" % name, chunk(text) + bind)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", required=True, help="assembled game directory (data/)")
    ap.add_argument("--stages", required=True, help="stage sources with their .replay files")
    ap.add_argument("--replayc", required=True, help="the replay expander")
    ap.add_argument("--out", required=True, help="where the seeds go (emptied first)")
    a = ap.parse_args()
    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    seeds = Seeds(a.out)
    with tempfile.TemporaryDirectory() as tmp:
        sols = solutions(a.stages, a.replayc, tmp)
    rooms = bundled_rooms(a.game)
    room_seeds(seeds, a.game, rooms, sols)
    config_seeds(seeds, sols)
    worksave_seeds(seeds, rooms, sols)
    replay_seeds(seeds, sols)
    names_seeds(seeds, a.game)
    settings_seeds(seeds)
    for target in sorted(seeds.count):
        print("%s: %d seeds" % (target, seeds.count[target]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
