#!/bin/bash
# End to end: closing the window as a window manager asks it (a WM_DELETE_WINDOW message) ends
# the real program with status 0 and saves the settings of the session: a volume lowered with
# F1 just before is in save/config afterwards. A window class the user set
# (SDL_VIDEO_X11_WMCLASS) is the window's, not the game's own "vok".
# usage: close_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

game_folder "$work" "$game" logo || exit 1

start_xvfb || exit 1
SDL_VIDEO_X11_WMCLASS=players-own launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
class=$(window_class "$win")
sleep 0.3
press_key "$win" F1
sleep 0.2
python3 "$here/wm_close.py" "$win" || { echo "the close request could not be sent"; exit 1; }
wait_exit "$pid" 10
status=$GAME_STATUS

ok=1
[ "$status" = "0" ] || { echo "exit status $status after the close request, expected 0"; ok=0; }
[ "$class" = '"players-own", "players-own"' ] || { echo "the window's class is '$class', not the one the user set"; ok=0; }
size=$(stat -c %s "$work/save/config" 2>/dev/null || echo missing)
[ "$size" = "4096" ] || { echo "save/config is $size bytes, expected 4096"; ok=0; }
# Volume: config slot 60, 128 by default; F1 takes it down by one step.
volume=$(word "$work/save/config" 60)
[ -n "$volume" ] && [ "$volume" -lt 128 ] || { echo "the volume saved is '$volume', not below 128"; ok=0; }
[ $ok -eq 1 ] && echo "close end-to-end: ok"
[ $ok -eq 1 ]
