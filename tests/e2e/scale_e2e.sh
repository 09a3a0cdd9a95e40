#!/bin/bash
# End to end: the window's size and the full screen on a 1920 x 1080 virtual X server (white
# root, so a window and the black borders of the full screen tell apart). The title shows a
# fixture picture of 256 colours with a colour-keyed box over it (picture_fixture.py).
#  - No argument: the window is 1280 x 960 (scale 4, the largest that fits in 90% of the
#    screen) and shows the picture with every game pixel a 4 x 4 square, exactly.
#  - F11 gives the full screen: the whole screen black, the picture at scale 4 in its middle;
#    F11 again the same window and picture as before; Alt+Enter the full screen again.
#  - VOK_SCALE=1: a 320 x 240 window holding the picture itself.
#  - An argument: the full screen from the start; F11 leaves it for the 1280 x 960 window.
# usage: scale_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT

python3 "$here/picture_fixture.py" "$work" || exit 1
cp "$game" "$work/actgame"
convert "$work/expected.bmp" "$work/x1.png"
convert "$work/expected.bmp" -sample 400% "$work/x4.png"
convert "$work/x4.png" -background black -gravity center -extent 1920x1080 "$work/full.png"

# No window manager runs here, and SDL 2 leaves a window that goes full screen where it was (it
# asks the window manager to cover the screen): on sdl12-compat the window starts at the
# screen's corner, so that the full screen covers the screen. With a window manager the compat's
# full screen covers it from any window position; classic SDL covers it itself.
if sdl_is_compat "$game"; then export SDL_VIDEO_WINDOW_POS=0,0; fi
# The pictures compared are the written rules' own: the player's layer is off.
export VOK_CLASSIC=1
start_xvfb 1920x1080x24 -wr || exit 1
cd "$work"
ok=1
fail() { echo "$*"; ok=0; }

# quit WINDOW: Escape, then the exit status must be 0.
quit() {
  press_key "$1" Escape
  wait_exit "$pid" 10
  pid=""
  [ "$GAME_STATUS" = "0" ] || fail "exit status $GAME_STATUS, expected 0"
}

# 1. The default window, the toggles both ways.
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
press_key "$win" x # the jump key ends the logo; the title shows the fixture picture
size=$(window_size "$win")
[ "$size" = "1280x960" ] || fail "default window is $size, expected 1280x960"
if wait_picture "$win" "$work/x4.png" "$work/shot.png" 5; then
  # The same shot reduced by 4 is the game's own 320 x 240 frame.
  convert "$work/shot.png" -sample 25% "$work/reduced.png"
  same_picture "$work/reduced.png" "$work/x1.png" || fail "the reduced window differs from the frame"
else
  fail "the 1280x960 window does not show the frame at scale 4 ($(compare -metric AE "$work/shot.png" "$work/x4.png" null: 2>&1) pixels differ)"
fi
press_key "$win" F11
wait_picture root "$work/full.png" "$work/root.png" 5 ||
  fail "F11: the screen is not the frame at scale 4 centred on black"
press_key "$win" F11
if wait_picture "$win" "$work/x4.png" "$work/shot.png" 5; then
  size=$(window_size "$win")
  [ "$size" = "1280x960" ] || fail "after F11 twice the window is $size, expected 1280x960"
  # The window is back: the white root shows around it.
  import -window root "$work/root.png"
  [ "$(pixel_at "$work/root.png" 1900 1060)" = "255,255,255" ] || fail "after F11 twice the screen is still covered"
else
  fail "F11 twice: the window does not show the frame at scale 4"
fi
press_key "$win" alt+Return
wait_picture root "$work/full.png" "$work/root.png" 5 ||
  fail "Alt+Enter: the screen is not the frame at scale 4 centred on black"
quit "$win"

# 2. VOK_SCALE=1: the 320 x 240 window of the picture itself.
VOK_SCALE=1 launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
press_key "$win" x
size=$(window_size "$win")
[ "$size" = "320x240" ] || fail "VOK_SCALE=1 window is $size, expected 320x240"
wait_picture "$win" "$work/x1.png" "$work/shot.png" 5 || fail "VOK_SCALE=1: the window is not the frame"
quit "$win"

# 3. Any argument: the full screen from the start, F11 to the window.
launch_game "$work" full || exit 1
pid=$GAME_PID
win=$GAME_WIN
press_key "$win" x
wait_picture root "$work/full.png" "$work/root.png" 5 ||
  fail "with an argument the screen is not the frame at scale 4 centred on black"
press_key "$win" F11
wait_picture "$win" "$work/x4.png" "$work/shot.png" 5 || fail "F11 from the full screen: no 1280x960 window"
size=$(window_size "$win")
[ "$size" = "1280x960" ] || fail "F11 from the full screen gives a window of $size, expected 1280x960"
quit "$win"

[ $ok -eq 1 ] && echo "window size end-to-end: ok"
[ $ok -eq 1 ]
