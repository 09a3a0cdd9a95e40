#!/bin/bash
# Instructions per frame of the present step (the 320 x 240 picture scaled into the window and
# flipped), counted by callgrind (repeatable on a noisy machine): bench_present runs frames of
# the bundled title in a window of SDL's dummy driver (whose flip does nothing), callgrind
# counts only inside PresentScreen, and the figure is the difference between a run of B and one
# of A frames, over B - A (so the first frame's full redraw is left out). Two pictures: the
# title as it is (still once its pictures have slid in), and the title with every row changed
# in every frame (as in scrolling play: every row is drawn again). Each copy the processor has
# is counted (VOK_SIMD=avx2, sse2, plain), or only the one VOK_SIMD names when it is set.
# usage: callgrind-present.sh [SCALE...]   (default: 4; needs a normal build in build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench/bench_present"
[ -x "$bench" ] || { echo "missing $bench: run cmake --build build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

count() { # frames kind scale path: instructions inside PresentScreen
  local out="$tmp/cg.out"
  VOK_SIMD=$4 valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='platform::PresentScreen()' "$bench" --frames "$1" "$2" "$3" >/dev/null 2>&1
  grep -m1 '^summary:' "$out" | awk '{print $2}'
}

a=20
b=120
[ $# -eq 0 ] && set -- 4
paths=${VOK_SIMD:-avx2 sse2 plain}
if [ -z "${VOK_SIMD:-}" ] && ! grep -qw avx2 /proc/cpuinfo; then paths="sse2 plain"; fi
for path in $paths; do
  for scale in "$@"; do
    for kind in title rows; do
      ia=$(count $a $kind "$scale" "$path")
      ib=$(count $b $kind "$scale" "$path")
      label=$([ $kind = title ] && echo "the title" || echo "every row changed")
      echo "$path, scale $scale, $label: $(( (ib - ia) / (b - a) )) instructions per frame"
    done
  done
done
