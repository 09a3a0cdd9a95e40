#!/bin/bash
# The desktop files as the build makes them: the menu entry passes desktop-file-validate, the
# AppStream metadata passes appstreamcli (offline, pedantic), the manual page formats without a
# warning, and the six hicolor icons are PNGs of their own sizes with transparent corners. The
# licence: LICENSE is the MIT licence, the package's copyright file is in the machine-readable
# format and holds the same licence text for every file, and the metadata names it.
# usage: files_check.sh BUILD_DIR PACKAGING_SOURCE_DIR
set -uo pipefail
build=$1
src=$2
out="$build/packaging"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ok=1

desktop-file-validate "$src/vok.desktop" >"$work/desktop.log" 2>&1 || ok=0
[ -s "$work/desktop.log" ] && { echo "desktop-file-validate:"; cat "$work/desktop.log"; ok=0; }

metainfo=$(ls "$out"/*.metainfo.xml 2>/dev/null | head -1)
if [ -z "$metainfo" ]; then
  echo "no metainfo file in $out"; ok=0
else
  appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; ok=0; }
  # The entry the metadata launches is the one that is installed.
  id=$(basename "$metainfo" .metainfo.xml)
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || { echo "$metainfo does not launch $id.desktop"; ok=0; }
  grep -q "<screenshot type=\"default\">" "$metainfo" || { echo "no default screenshot"; ok=0; }
  grep -q "<project_license>MIT</project_license>" "$metainfo" || { echo "the metadata names no MIT licence"; ok=0; }
  grep -q "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" || { echo "the metadata's own licence is not CC0-1.0"; ok=0; }
fi

python3 - "$src/../LICENSE" "$src/copyright" >"$work/licence.log" 2>&1 <<'PY' || { cat "$work/licence.log"; ok=0; }
import re, sys
licence, copyright = (open(p, encoding="utf-8").read() for p in sys.argv[1:3])
bad = 0
def fail(*what):
    global bad
    print(*what); bad = 1
head, _, terms = licence.partition("\n\nPermission is hereby granted")
if head.split("\n") != ["MIT License", "", "Copyright (c) 2027 The vok developers"]:
    fail("LICENSE does not open with the MIT licence's title and the copyright line:", repr(head))
terms = "Permission is hereby granted" + terms
# The copyright file: paragraphs of fields, continuation lines start with a blank, a lone "."
# stands for an empty line.
paragraphs = []
for block in re.split(r"\n\s*\n", copyright.strip("\n")):
    fields, key = {}, None
    for line in block.split("\n"):
        if line.startswith((" ", "\t")) and key:
            fields[key] += "\n" + ("" if line.strip() == "." else line[1:])
        else:
            key, _, value = line.partition(":")
            if not value and not line.endswith(":"):
                fail("not a field:", repr(line))
            fields[key] = value.strip()
    paragraphs.append(fields)
if paragraphs[0].get("Format") != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/":
    fail("the copyright file's header names no machine-readable format:", paragraphs[0])
files = [p for p in paragraphs if "Files" in p]
if [p["Files"] for p in files] != ["*"] or files[0].get("License") != "Expat" or \
        files[0].get("Copyright") != "2027 The vok developers":
    fail("the copyright file does not give every file to The vok developers under Expat:", files)
texts = [p["License"] for p in paragraphs if "Files" not in p and "License" in p]
if len(texts) != 1 or texts[0].split("\n", 1)[0] != "Expat" or \
        texts[0].split("\n", 1)[1].strip() != terms.strip():
    fail("the copyright file's Expat text is not the text of LICENSE")
sys.exit(bad)
PY

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$src/vok.6" >"$work/man.txt" 2>"$work/man.log" \
  || { echo "man failed"; ok=0; }
[ -s "$work/man.log" ] && { echo "man --warnings:"; cat "$work/man.log"; ok=0; }
grep -q "^FILES" "$work/man.txt" || { echo "the manual page has no FILES section"; ok=0; }
zcat "$out/vok.6.gz" | cmp -s - "$src/vok.6" || { echo "vok.6.gz is not the manual page"; ok=0; }

# The manual keeps up with the program: every environment variable that the game (getenv) or the
# launcher reads is under ENVIRONMENT, and every message they print starting "vok: " is under
# DIAGNOSTICS (its words up to the first value put in).
python3 - "$src/vok.6" "$src/vok.in" "$src/../game" >"$work/man-sync.log" 2>&1 <<'PY' \
  || { cat "$work/man-sync.log"; ok=0; }
import glob, os, re, sys
man, launcher, game = sys.argv[1:4]
sections, name = {}, None
for line in open(man, encoding="utf-8"):
    if line.startswith(".SH "):
        name = line[4:].strip()
        sections[name] = ""
    elif name:
        sections[name] += line.replace("\\-", "-")
env, diag = sections.get("ENVIRONMENT", ""), sections.get("DIAGNOSTICS", "")
sources = [p for p in glob.glob(os.path.join(game, "**", "*.cpp"), recursive=True)]
code = "".join(open(p, encoding="utf-8").read() for p in sources)
script = open(launcher, encoding="utf-8").read()
variables = set(re.findall(r'getenv\("([A-Z0-9_]+)"\)', code))
variables |= set(re.findall(r'\$\{?([A-Z][A-Z0-9_]*)', script))
messages = [m.split("%")[0] for m in re.findall(r'"(vok: [^"]*)"', code)]
# The launcher's say joins its arguments with blanks and puts "vok: " before them.
for args in re.findall(r'^\s*say ((?:"[^"]*"\s*\\?\s*)+)', script, re.M):
    text = " ".join(re.findall(r'"([^"]*)"', args))
    messages.append("vok: " + text.split("$")[0])
bad = 0
for v in sorted(variables):
    if not re.search(r"^\.B %s$" % v, env, re.M):
        print("the manual's ENVIRONMENT does not name", v); bad = 1
for m in messages:
    if m.rstrip() not in diag:
        print("the manual's DIAGNOSTICS does not hold the message", repr(m)); bad = 1
if not variables or not messages:
    print("found no variables or no messages to check"); bad = 1
sys.exit(bad)
PY

# Each icon: its size, 8-bit RGBA, transparent corners and an opaque middle, read from the file.
python3 - "$out/icons/hicolor" >"$work/icons.log" 2>&1 <<'PY' || { cat "$work/icons.log"; ok=0; }
import struct, sys, zlib
root = sys.argv[1]
bad = 0
for n in (16, 32, 48, 64, 128, 256):
    path = "%s/%dx%d/apps/vok.png" % (root, n, n)
    try:
        data = open(path, "rb").read()
    except OSError as e:
        print("missing:", path); bad = 1; continue
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        print("not a PNG:", path); bad = 1; continue
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    if (w, h, depth, ctype) != (n, n, 8, 6):
        print(path, "is", w, h, depth, ctype); bad = 1; continue
    idat, pos = b"", 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT": idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 4 * n
    if len(raw) != (stride + 1) * n:
        print(path, "has", len(raw), "bytes of pixels"); bad = 1; continue
    rows, prev = [], bytearray(stride)
    for y in range(n):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    alpha = lambda x, y: rows[y][4 * x + 3]
    if alpha(0, 0) != 0 or alpha(n - 1, n - 1) != 0:
        print(path, "has an opaque corner"); bad = 1
    if alpha(n // 2, n // 2) != 255:
        print(path, "is not opaque in the middle"); bad = 1
sys.exit(bad)
PY

[ $ok -eq 1 ] && echo "desktop files: ok"
[ $ok -eq 1 ]
