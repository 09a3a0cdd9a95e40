#!/bin/bash
# Records what the real game mixes in a session of play and measures it. The desktop program runs
# in a private virtual X server with SDL's disk audio driver, which writes every buffer the game
# mixes (16-bit stereo, 44100 Hz) to a file; real key presses drive it: the title and its cursor,
# the option scene's music test (the tune given, the loudest by default) and its effect test run
# through every effect three times in quick succession, then the stored solutions of the normal
# stage set played from stage 1 as best-time replays, stage after stage (every effect of play,
# the stage music), until the time is up. Prints the RMS and peak of every 0.1 s window, then the
# peak, the loudest window and the count of samples at full scale (|s| >= 32767).
# The game plays in a temporary copy of the game directory, so no record of the player's is
# touched. SDL_DISKAUDIODELAY (ms between buffers) is 92 unless set: one 4096-frame buffer is 93 ms,
# so the game runs at its real pace; 0 would write gigabytes in seconds.
# usage: record-mix.sh [SECONDS [TUNE [OUT.raw]]]   (default 60 s, tune 4; needs Xvfb, xdotool,
#                                                    python3 and a normal build in build/, or in
#                                                    the folder BUILD names)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
tune=${2:-4}
out=${3:-}
build=${BUILD:-$root/build}
game="$build/game"
replayc="$build/tools/stagec/replayc"
[ -x "$game/actgame" ] || { echo "no $game/actgame: run cmake --build build first" >&2; exit 1; }
[ -x "$replayc" ] || { echo "no $replayc: run cmake --build build first" >&2; exit 1; }
for t in Xvfb xdotool python3; do
  command -v "$t" >/dev/null || { echo "$t is not installed" >&2; exit 1; }
done
case "$tune" in [1-7]) ;; *) echo "the tune is 1 to 7" >&2; exit 1 ;; esac
case "$seconds" in ''|*[!0-9]*) echo "SECONDS is a whole number" >&2; exit 1 ;; esac
[ "$seconds" -ge 20 ] || { echo "a session needs 20 s or more" >&2; exit 1; }

source "$root/tests/e2e/xvfb.sh"
tmp=$(mktemp -d)
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill -9 "$gpid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT
[ -n "$out" ] || out="$tmp/mix.raw"

play="$tmp/game"
mkdir -p "$play/save" "$play/config" "$play/replay/0" "$play/replay/1" "$play/replay/2"
for d in image sound data; do ln -s "$game/$d" "$play/$d"; done
cp "$game/replay/0/"* "$play/replay/0/" 2>/dev/null || true
# Every stored solution of the normal set as its stage's best-time replay.
for r in "$root"/stages/1/*.replay; do
  "$replayc" "$r" "$play/replay/1/replay_data_$(basename "$r" .replay).dat" >/dev/null
done

start_xvfb
(cd "$play" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" \
   SDL_DISKAUDIODELAY="${SDL_DISKAUDIODELAY:-92}" exec "$game/actgame" >"$tmp/game.log" 2>&1) &
gpid=$!
start=$(date +%s)
win=$(wait_window vok 10) || { cat "$tmp/game.log"; exit 1; }
keys() { # KEY... : each held 100 ms, 150 ms apart
  local k
  for k in "$@"; do press_key "$win" "$k"; sleep 0.05; done
}
sleep 0.5
keys x                   # the jump key ends the logo
sleep 2                  # the title and its tune
keys Down Up Down Up     # cursor moves
keys Down Down Down z    # the option scene
sleep 0.5
for _ in $(seq 2 "$tune"); do keys Right; done
keys z                   # the music test: the tune
sleep 2
keys Down                # the effect test: every effect three times, quickly
for _ in $(seq 9); do keys z z z Right; done
sleep 1
keys Up Up z             # back to the title
sleep 1.5
keys Down z              # the best-time replays of the normal set, stage after stage
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do sleep 0.5; done
keys Escape
wait_exit "$gpid" 10
gpid=""
[ "$GAME_STATUS" = 0 ] || { echo "the game ended with status $GAME_STATUS" >&2; cat "$tmp/game.log" >&2; }
# Each stage the playback finished leaves its last-run replay.
played=$(find "$play/replay/1" -name 'replay_data_w_*.dat' | wc -l)

echo "stages played from their replays: $played"
python3 - "$out" <<'PY'
import array, math, sys
data = array.array("h")
with open(sys.argv[1], "rb") as f:
    data.frombytes(f.read())
if sys.byteorder != "little":
    data.byteswap()
frames = len(data) // 2
window = 4410  # frames: 0.1 s
full = sum(1 for v in data if v >= 32767 or v <= -32767)
full_windows = 0
loudest = (-200.0, 0.0)
peak = 0
print("   time  RMS dB  peak dB")
for w in range(0, frames - window + 1, window):
    part = data[2 * w:2 * (w + window)]
    e = sum(v * v for v in part) / len(part)
    p = max(abs(v) for v in part)
    rms = 10 * math.log10(e / 32768.0 ** 2) if e > 0 else -200.0
    peak = max(peak, p)
    full_windows += any(v >= 32767 or v <= -32767 for v in part)
    loudest = max(loudest, (rms, w / 44100.0))
    print("%7.1f %7.2f %8.2f" % (w / 44100.0, rms, 20 * math.log10(p / 32768.0) if p else -200.0))
print("recorded: %.1f s (%d frames)" % (frames / 44100.0, frames))
print("peak: %d (%.2f dB of full scale)" % (peak, 20 * math.log10(peak / 32768.0) if peak else -200))
print("loudest 0.1 s window: %.2f dB RMS at %.1f s" % loudest)
print("samples at full scale: %d, in %d windows of 0.1 s" % (full, full_windows))
PY
