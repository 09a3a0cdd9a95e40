#!/bin/bash
# Frame pacing of the real desktop program in a 1920 x 1080 virtual X server: the periods
# between 1000 frames of the title (after the logo), their median and 99th percentile, and the
# CPU use over those frames of the game and of the X server (which does the drawing of what
# the game sends), in the default window (scale 4 on this screen) and in the 320 x 240 window
# (VOK_SCALE=1) side by side; also the time from starting the program to its first frame
# (median of 5 starts, default window). The game is unchanged: an LD_PRELOAD probe
# (bench/flip_shim.cpp) timestamps its frame's event poll and its first SDL_Flip. It plays in a
# temporary copy of the game directory, so no record of the player's is touched.
# usage: frame-pacing.sh [FRAMES]     (default 1000; needs Xvfb and a normal build in build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000}
game="$root/build/game"
[ -x "$game/actgame" ] || { echo "no $game/actgame: run cmake --build build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill -9 "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

shim="$root/build/bench/flip_shim.so"
mkdir -p "$(dirname "$shim")"
c++ -std=c++17 -O2 -Wall -Wextra -shared -fPIC -o "$shim" "$root/bench/flip_shim.cpp" -ldl

play="$tmp/game"
mkdir -p "$play/save" "$play/config" "$play/replay/0" "$play/replay/1" "$play/replay/2"
for d in image sound data; do ln -s "$game/$d" "$play/$d"; done
cp "$game/replay/0/"* "$play/replay/0/" 2>/dev/null || true

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done

# One run of the program until the probe has written its file (bounded), then a window close
# (SIGTERM, which SDL turns into a quit event). Prints the start time in ns.
run() { # skip frames out [VOK_SCALE]
  local start
  rm -f "$3"
  start=$(date +%s%N)
  (cd "$play" && if [ -n "${4:-}" ]; then export VOK_SCALE=$4; else unset VOK_SCALE; fi &&
   DISPLAY=":$display" SDL_AUDIODRIVER=dummy LD_PRELOAD="$shim" FLIPSHIM_XPID="$xpid" \
     FLIPSHIM_SKIP="$1" FLIPSHIM_FRAMES="$2" FLIPSHIM_OUT="$3" exec "$game/actgame") >/dev/null 2>&1 &
  gpid=$!
  local limit=$(( ($1 + $2) / 40 + 30 ))  # seconds: 62.5 frames a second, and some
  for _ in $(seq $((limit * 10))); do [ -s "$3" ] && break; sleep 0.1; done
  kill -TERM "$gpid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$gpid" 2>/dev/null || true
  wait "$gpid" 2>/dev/null || true
  gpid=""
  [ -s "$3" ] || { echo "the program showed no frame (see $tmp/xvfb.log)" >&2; exit 1; }
  echo "$start"
}

starts=()
for i in 1 2 3 4 5; do
  s=$(run 0 0 "$tmp/start$i.txt")
  f=$(awk '$1 == "first_flip_realtime_ns" {print $2}' "$tmp/start$i.txt")
  starts+=($(( (f - s) / 1000 )))
done

run 250 "$frames" "$tmp/pacing.txt" >/dev/null
run 250 "$frames" "$tmp/pacing1.txt" 1 >/dev/null
python3 - "$tmp/pacing.txt" "$tmp/pacing1.txt" "${starts[@]}" <<'PY'
import sys
def read(path):
    lines = [l.split() for l in open(path)]
    cpu = int(next(v for k, v in lines if k == "cpu_ns"))
    xcpu = int(next(v for k, v in lines if k == "xserver_cpu_ns"))
    flips = [int(v) for k, v in lines if k == "flip"]
    periods = sorted((b - a) / 1e6 for a, b in zip(flips, flips[1:]))
    wall = (flips[-1] - flips[0]) / 1e9
    return periods, cpu, xcpu, wall
starts = sorted(int(s) / 1000.0 for s in sys.argv[3:])
print("start-up to first frame: median %.1f ms (of %d starts: %s ms)"
      % (starts[len(starts) // 2], len(starts), ", ".join("%.1f" % s for s in starts)))
use = []
for name, path in (("default window (scale 4)", sys.argv[1]), ("320x240 window (VOK_SCALE=1)", sys.argv[2])):
    periods, cpu, xcpu, wall = read(path)
    n = len(periods)
    def pct(p):
        return periods[min(n - 1, int(round(p / 100.0 * (n - 1))))]
    print("%s, title, %d frame periods: median %.2f ms, 99th percentile %.2f ms, min %.2f ms, max %.2f ms"
          % (name, n, pct(50), pct(99), periods[0], periods[-1]))
    print("  frames per second %.2f; CPU use %.1f%% of one core (%.2f s of CPU in %.2f s),"
          " X server %.1f%%, both %.1f%%"
          % (n / wall, 100.0 * cpu / 1e9 / wall, cpu / 1e9, wall, 100.0 * xcpu / 1e9 / wall,
             100.0 * (cpu + xcpu) / 1e9 / wall))
    use.append((cpu / wall, (cpu + xcpu) / wall))
print("CPU of the default window over the 320x240 window: game %.2f times, game and X server %.2f times"
      % (use[0][0] / use[1][0], use[0][1] / use[1][1]))
PY
