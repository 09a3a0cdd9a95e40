#!/bin/bash
# End to end: the real program in a virtual X server shows the logo picture (drawn with its
# colour key) in its scaled window of class "vok", a real Escape key press ends it with status
# 0, and the config record is then on disk as 4096 bytes.
# usage: logo_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

# Palette entry 1 pure red, entry 2 pure blue; the logo is red on the left, blue on the right.
game_folder "$work" "$game" logo || exit 1

# The pictures compared are the written rules' own: the player's layer is off.
export VOK_CLASSIC=1
start_xvfb || exit 1
cd "$work"
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
sleep 0.5
import -window "$win" "$work/shot.png" || { echo "screenshot failed"; exit 1; }
# The window is the picture at a whole scale (3 on this 1280 x 1024 screen).
size=$(window_size "$win")
class=$(window_class "$win")
n=$(( ${size%x*} / 320 ))
left=$(pixel_at "$work/shot.png" $((80 * n)) $((120 * n)))
right=$(pixel_at "$work/shot.png" $((240 * n)) $((120 * n)))
press_key "$win" Escape
wait_exit "$pid" 10
status=$GAME_STATUS

ok=1
[ "$size" = "$((320 * n))x$((240 * n))" ] && [ "$n" -ge 1 ] || { echo "window is $size, not a whole scale of 320x240"; ok=0; }
[ "$left" = "255,0,0" ] || { echo "logo left half is $left, expected 255,0,0"; ok=0; }
[ "$right" = "0,0,255" ] || { echo "logo right half is $right, expected 0,0,255"; ok=0; }
[ "$class" = '"vok", "vok"' ] || { echo "the window's class is '$class', expected \"vok\", \"vok\""; ok=0; }
[ "$status" = "0" ] || { echo "exit status $status, expected 0"; ok=0; }
size=$(stat -c %s "$work/save/config" 2>/dev/null || echo missing)
[ "$size" = "4096" ] || { echo "save/config is $size bytes, expected 4096"; ok=0; }
[ $ok -eq 1 ] && echo "logo end-to-end: ok"
[ $ok -eq 1 ]
