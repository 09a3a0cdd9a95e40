#!/bin/bash
# End to end: the settings page of the player's layer in the real window, driven by real keys,
# on the game's own pictures and sounds with a fixture stage (run_fixture.py: walking right
# clears stage 1, and no stage 2 follows).
#  1. Keys: from the option page's SETTINGS row the jump is bound to S; the page is left and a
#     run of stage 1 jumps with S twice (X, the old key, once more: it no longer jumps) and is
#     cleared: the fewest-jumps record is 2. After a restart S still jumps: one S jump (X twice)
#     and the record is 1. save/settings.txt names the key.
#  2. The window: on a 1280 x 1024 screen the scale row sets the window to 1280 x 960 and
#     640 x 480 at once, the full screen row covers the screen and gives the window back; after
#     a restart the window opens at 640 x 480.
#  3. The sound, as SDL's disk audio driver records it: the same stretch of the title's tune
#     (the option page's music test restarts it) at music level 10 and at 5, and the same effect
#     (its sound test) at effects level 10 and 5; each the second time at half the amplitude.
# usage: settings_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
content=$(cd "$(dirname "$game")" && pwd)
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT

python3 "$here/run_fixture.py" "$work" || exit 1
rmdir "$work/image"
for d in image sound; do
  [ -d "$content/$d" ] || { echo "no $content/$d: the game's content is built with it"; exit 1; }
  ln -s "$content/$d" "$work/$d"
done
cp "$game" "$work/actgame"
unset VOK_CLASSIC VOK_SCALE
start_xvfb 1280x1024x24 || exit 1
cd "$work"
ok=1
fail() { echo "$*"; ok=0; }

# keys KEY...: each held 100 ms, 200 ms apart.
keys() {
  local k
  for k in "$@"; do
    press_key "$win" "$k"
    sleep 0.1
  done
}
start() {
  launch_game "$work" "$@" || exit 1
  pid=$GAME_PID
  win=$GAME_WIN
  sleep 0.5
  keys z # the rope's key ends the logo (X no longer does once it is no action's)
  sleep 1
}
quit() {
  keys Escape
  wait_exit "$pid" 10
  pid=""
  [ "$GAME_STATUS" = 0 ] || fail "$1: exit status $GAME_STATUS, expected 0"
}
# The settings page from the title: OPTION, then up from the first row to SETTINGS.
settings_page() {
  keys Down Down Down z
  sleep 0.5
  keys Up z
  sleep 0.3
}
# A run of stage 1 from the title: the keys given in play, then right until it is cleared.
run_stage() {
  keys z
  sleep 1.5
  local k
  for k in "$@"; do
    keys "$k"
    sleep 0.9 # a jump lands before the next key
  done
  xdotool keydown --window "$win" Right sleep 4 keyup --window "$win" Right 2>/dev/null
  sleep 4 # the cleared sequence; the results page follows
}
fewest_jumps() { word save/config 301; }

# 1. Keys.
start
settings_page
keys Down Down Down Down Down # the jump's row
keys z s                      # OK, then the key the jump gets
sleep 0.3
grep -q '^key.jump = s$' save/settings.txt 2>/dev/null || fail "the page did not bind S to the jump"
keys Escape Up z # back to the option page, SAVE AND EXIT to the title
sleep 1
run_stage s x s
quit "the run with S"
[ "$(fewest_jumps)" = 2 ] || fail "jumps with S and X: the record is $(fewest_jumps), expected 2"
start
# The run ended past the last stage: the title has stage 2 selected; left goes back to 1.
[ "$(word save/config 120)" = 2 ] && keys Left
run_stage x s x
quit "the run after a restart"
[ "$(fewest_jumps)" = 1 ] || fail "after a restart: the record is $(fewest_jumps), expected 1"
grep -q '^key.jump = s$' save/settings.txt || fail "save/settings.txt lost the jump's key"

# 2. The window.
start
size=$(window_size "$win")
[ "$size" = 960x720 ] || fail "the default window is $size, expected 960x720"
settings_page
for _ in $(seq 10); do keys Down; done # the scale row
keys Right
sleep 0.5
[ "$(window_size "$win")" = 1280x960 ] || fail "scale 4: the window is $(window_size "$win")"
keys Left Left
sleep 0.5
[ "$(window_size "$win")" = 640x480 ] || fail "scale 2: the window is $(window_size "$win")"
keys Down z # the full screen row
sleep 0.5
[ "$(window_size "$win")" = 1280x1024 ] || fail "full screen: the window is $(window_size "$win")"
keys z
sleep 0.5
[ "$(window_size "$win")" = 640x480 ] || fail "full screen off: the window is $(window_size "$win")"
keys Escape
sleep 0.3
quit "the window's rows"
grep -q '^scale = 2$' save/settings.txt || fail "save/settings.txt holds no scale 2"
grep -q '^fullscreen = off$' save/settings.txt || fail "save/settings.txt holds no fullscreen = off"
start
[ "$(window_size "$win")" = 640x480 ] || fail "after a restart the window is $(window_size "$win")"
quit "the window after a restart"

# 3. The sound.
raw="$work/mix.raw"
mark() { stat -c %s "$raw"; }
# The disk driver writes every buffer the game mixes, one 4096-frame buffer (93 ms) each 92 ms.
(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" SDL_DISKAUDIODELAY=92 \
   exec ./actgame >"$work/out.log" 2>&1) &
pid=$!
win=$(wait_window vok 10) || { cat "$work/out.log"; exit 1; }
sleep 0.5
keys z
sleep 1
keys Down Down Down z # the option page, on its music test
sleep 0.5
marks=()
for level in 10 5; do
  keys z # the tune from its start
  sleep 0.8
  marks+=("$(mark)")
  sleep 2
  marks+=("$(mark)")
  keys s # cancel, now the jump's S: the tune stops
  if [ "$level" = 10 ]; then
    keys Up z # the settings page, down to the music row, five steps lower, back
    for _ in $(seq 8); do keys Down; done
    keys Left Left Left Left Left Escape
    sleep 0.3
    keys Down # SETTINGS to the music test
  fi
done
keys Down # the sound test: effect 0
for level in 10 5; do
  sleep 0.8
  marks+=("$(mark)")
  keys z
  sleep 1
  marks+=("$(mark)")
  if [ "$level" = 10 ]; then
    keys Up Up z # SETTINGS
    for _ in $(seq 9); do keys Down; done
    keys Left Left Left Left Left Escape
    sleep 0.3
    keys Down Down
  fi
done
quit "the sound"
grep -q '^music = 5$' save/settings.txt || fail "save/settings.txt holds no music = 5"
grep -q '^effects = 5$' save/settings.txt || fail "save/settings.txt holds no effects = 5"
python3 - "$raw" "${marks[@]}" <<'PY' || ok=0
import array, math, sys
path, m = sys.argv[1], [int(v) // 4 * 4 for v in sys.argv[2:]]
data = open(path, "rb").read()
def rms(a, b):
    s = array.array("h", data[a:b])
    return math.sqrt(sum(v * v for v in s) / max(1, len(s)))
music = [rms(m[0], m[1]), rms(m[2], m[3])]
effect = [rms(m[4], m[5]), rms(m[6], m[7])]
print("music RMS at level 10 and 5: %.0f %.0f; effect: %.0f %.0f" % tuple(music + effect))
bad = []
for what, (full, half) in (("music", music), ("effect", effect)):
    if full < 100:
        bad.append("%s at level 10 is silent" % what)
    elif not 0.4 < half / full < 0.6:
        bad.append("%s at level 5 is %.2f of level 10, expected about 0.5" % (what, half / full))
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY

[ $ok -eq 1 ] && echo "settings end-to-end: ok"
[ $ok -eq 1 ]
