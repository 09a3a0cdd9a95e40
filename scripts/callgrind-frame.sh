#!/bin/bash
# Instructions per frame of play, counted by callgrind (repeatable on a noisy machine): the
# headless runner plays the room's bundled solution, callgrind counts only inside
# act_step_frame (one whole frame: rules, drawing, flip, input read, frame end), and the figure
# is the difference between a run of B and one of A scene frames, over B - A. Both runs stop
# before the stage is cleared, so every counted frame is a frame of play.
# usage: callgrind-frame.sh [SET STAGE]   (default: the busiest bundled room, the one with the
#                                          most objects and snacks, as bench_scenes picks it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/game"
runner="$root/build/tools/runner/runner"
replayc="$root/build/tools/stagec/replayc"
for f in "$runner" "$replayc"; do
  [ -x "$f" ] || { echo "missing $f: run cmake --build build first" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

count_things() { # non-zero words of the object and snack grids of room (set, stage)
  local c=0 g
  for g in "$game/data/$1/i1_$2.map" "$game/data/$1/e1_$2.map"; do
    [ -f "$g" ] && c=$((c + $(od -An -v -t d4 "$g" | tr -s ' ' '\n' | grep -Evc '^(0*|)$' || true)))
  done
  echo "$c"
}

set_no=${1:-}
stage_no=${2:-}
if [ -z "$set_no" ]; then
  best=-1
  for s in 0 1 2; do
    for n in $(seq 1 50); do
      [ -f "$game/data/$s/1_$n.map" ] || continue
      c=$(count_things "$s" "$n")
      if [ "$c" -gt "$best" ]; then best=$c; set_no=$s; stage_no=$n; fi
    done
  done
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
replay=/dev/null
play=1000
if [ -f "$root/stages/$set_no/$stage_no.replay" ]; then
  replay="$tmp/solution.dat"
  "$replayc" "$root/stages/$set_no/$stage_no.replay" "$replay" >/dev/null
  # Played frames of the solution: the last non-zero word.
  play=$(od -An -v -t d4 "$replay" | tr -s ' ' '\n' | grep -v '^$' | awk '$1 != 0 {last = NR - 1} END {print last}')
fi
a=40                             # past the 16 frames of the opening
b=$((16 + play - 5))             # before the clear
[ "$b" -gt 1100 ] && b=1100
[ "$b" -le $((a + 50)) ] && { echo "the solution is too short to measure" >&2; exit 1; }

count() { # instructions inside act_step_frame over the first $1 scene frames
  local out="$tmp/cg.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='act_step_frame()' \
    "$runner" --data "$game" --set "$set_no" --stage "$stage_no" --replay "$replay" \
    --max-frames "$1" $2 >/dev/null 2>&1 || true
  grep -m1 '^summary:' "$out" | awk '{print $2}'
}

echo "set $set_no stage $stage_no, scene frames $a to $b of its solution ($play frames of play)"
# The last: the frame drawn with the player's layer over it (names, strips, the snack arrow).
for mode in "" "--draw" "--draw --layer"; do
  ia=$(count "$a" "$mode")
  ib=$(count "$b" "$mode")
  echo "${mode:-no drawing}: $(( (ib - ia) / (b - a) )) instructions per frame"
done
