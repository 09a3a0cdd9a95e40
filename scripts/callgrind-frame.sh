#!/bin/bash
# Instructions per frame of play, counted by callgrind (repeatable on a noisy machine): the
# difference between a run of 1100 and one of 100 scene frames of the same room, over 1000.
# usage: callgrind-frame.sh [SET STAGE]   (default: the busiest bundled room)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/game"
runner="$root/build/tools/runner/runner"
set_no=${1:-}
stage_no=${2:-}
if [ -z "$set_no" ]; then
  best=-1
  for f in "$game"/data/*/1_*.map; do
    s=$(basename "$(dirname "$f")"); n=$(basename "$f" .map); n=${n#1_}
    c=0
    for g in "$game/data/$s/i1_$n.map" "$game/data/$s/e1_$n.map"; do
      [ -f "$g" ] && c=$((c + $(od -An -v -t d4 "$g" | tr -s ' ' '\n' | grep -vc '^0*$' || true)))
    done
    if [ "$c" -gt "$best" ]; then best=$c; set_no=$s; stage_no=$n; fi
  done
fi
count() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$runner" --data "$game" --set "$set_no" \
    --stage "$stage_no" --replay /dev/null --max-frames "$1" $2 >/dev/null 2>&1 || true
  grep -m1 '^summary:' "$out" | awk '{print $2}'
  rm -f "$out"
}
for mode in "" "--draw"; do
  a=$(count 100 "$mode"); b=$(count 1100 "$mode")
  echo "set $set_no stage $stage_no ${mode:-(no drawing)}: $(( (b - a) / 1000 )) instructions per frame"
done
