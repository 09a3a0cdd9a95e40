#!/bin/bash
# End to end: the player's layer in the real window (VOK_SCALE=1, so that a game pixel is a
# window pixel), on the fixture of layer_fixture.py whose layer pictures are plain colours.
#  1. An all-stages run: the stage's name shows at its start and goes; the strips lie behind
#     both bands; with the last snack off screen the arrow stands at the right edge. Escape
#     leaves the game running with the pause menu open; Escape again closes it. The run goes
#     on through both stages to the results page, then the ending picture, then the title.
#     From a new run the pause menu's QUIT and yes end the game, which saves.
#  2. Closing the window while the pause menu is open quits at once and saves.
# usage: layer_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT

python3 "$here/layer_fixture.py" "$work" "$here/../../game/layer_sheet.h" || exit 1
cp "$game" "$work/actgame"
unset VOK_CLASSIC
export VOK_SCALE=1
start_xvfb || exit 1
cd "$work"
ok=1
fail() { echo "$*"; ok=0; }
# Colours of the fixture's pieces (layer_fixture.py).
TEXT=0,255,0 BAND=255,255,0 TAB=255,0,255 PANEL=0,255,255 ARROW=255,128,0 BACK=0,0,255

shot() { import -window "$win" "$work/shot.png" 2>/dev/null; }
px() { pixel_at "$work/shot.png" "$1" "$2"; }
# count COLOUR X Y W H: pixels of that colour in the rectangle of the last shot.
count() {
  convert "$work/shot.png" -crop "$4x$5+$2+$3" +repage -fill black +opaque "rgb($1)" \
    -fill white -opaque "rgb($1)" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# wait_for TIMEOUT_SECONDS TEST...: screenshots until the test holds; fails after the timeout.
wait_for() {
  local tries=$(( $1 * 5 ))
  shift
  for _ in $(seq "$tries"); do
    shot && "$@" && return 0
    sleep 0.2
  done
  return 1
}
name_shown() { [ "$(count $TEXT 0 40 320 100)" -gt 100 ]; }
name_gone() { [ "$(count $TEXT 0 40 320 100)" = 0 ]; }
bands_shown() {
  [ "$(px 300 5)" = "$BAND" ] && [ "$(px 300 234)" = "$BAND" ] && [ "$(px 40 222)" = "$TAB" ]
}
menu_open() { [ "$(px 160 60)" = "$PANEL" ]; }
menu_closed() { [ "$(px 160 60)" != "$PANEL" ]; }
arrow_at_right() { [ "$(count $ARROW 280 150 40 70)" -gt 100 ]; }
results_page() { [ "$(px 160 100)" = "$PANEL" ] && [ "$(count $TEXT 40 28 240 184)" -gt 100 ]; }
ending_picture() { [ "$(px 160 100)" = "$BACK" ]; }

# 1. The all-stages run.
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
sleep 0.5
press_key "$win" x # the logo
sleep 1
press_key "$win" Up # ALL STAGES
sleep 0.3
press_key "$win" z
wait_for 5 name_shown || fail "the stage's name did not show at its start"
# The bands come with play, after the opening's 16 frames; the name still shows over it.
if wait_for 3 bands_shown; then
  name_shown || fail "the stage's name was gone as soon as play began"
else
  fail "no strips behind the bands: top $(px 300 5), bottom $(px 300 234), tab $(px 40 222)"
fi
wait_for 6 name_gone || fail "the stage's name did not go"
wait_for 3 arrow_at_right || fail "no arrow at the right edge toward the snack off screen"
press_key "$win" Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Escape in play ended the game"
wait_for 3 menu_open || fail "Escape in play did not open the pause menu"
press_key "$win" Escape
wait_for 3 menu_closed || fail "Escape in the pause menu did not close it"
# Walk right to the far snack: stage 1 is cleared, stage 2 clears at once, the set ends.
xdotool keydown --window "$win" Right sleep 6 keyup --window "$win" Right 2>/dev/null
wait_for 15 results_page || fail "no results page after the run"
press_key "$win" x
wait_for 3 ending_picture || fail "the ending picture did not follow the results page"
kill -0 "$pid" 2>/dev/null || fail "the game ended on the ending"
press_key "$win" x # to the title, where the run left stage 3 (none) selected
sleep 1
press_key "$win" Left
sleep 0.3
press_key "$win" Left # stage 1
sleep 0.3
press_key "$win" z # START
sleep 1.5
quit_from_play "$win"
wait_exit "$pid" 10
pid=""
[ "$GAME_STATUS" = 0 ] || fail "QUIT and yes: exit status $GAME_STATUS, expected 0"
for f in save/config save/work.sav; do
  size=$(stat -c %s "$work/$f" 2>/dev/null || echo missing)
  [ "$size" = 4096 ] || fail "QUIT and yes: $f is $size bytes, expected 4096"
done

# 2. The window closed while the pause menu is open.
rm -f "$work/save/config"
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
sleep 0.5
press_key "$win" x
sleep 1
press_key "$win" z
sleep 1.5
press_key "$win" Escape
wait_for 3 menu_open || fail "the pause menu did not open"
python3 "$here/wm_close.py" "$win" || fail "the close request could not be sent"
wait_exit "$pid" 10
pid=""
[ "$GAME_STATUS" = 0 ] || fail "closed in the pause menu: exit status $GAME_STATUS, expected 0"
[ "$(stat -c %s "$work/save/config" 2>/dev/null)" = 4096 ] ||
  fail "closed in the pause menu: save/config was not saved"

[ $ok -eq 1 ] && echo "layer end-to-end: ok"
[ $ok -eq 1 ]
