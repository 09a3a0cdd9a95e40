#!/bin/bash
# Started where there is no display (over ssh, on a text console), the program says so in one
# line on standard error and ends at once with status 1: without SDL_VIDEODRIVER it tries only
# the drivers that open a real window (never the ones that draw text art in the terminal), and
# with SDL_VIDEODRIVER=x11 forced it says what failed too. Standard output stays empty (a
# text-art driver would draw there), and nothing is saved. With E2E_SDL_LIBDIR the program runs
# on the SDL 1.2 found there (the one over SDL 2, whose "offscreen" driver shows nothing).
# usage: no_display_e2e.sh GAME_BINARY
set -uo pipefail
if [ -n "${E2E_SDL_LIBDIR:-}" ] && [ ! -e "$E2E_SDL_LIBDIR/libSDL-1.2.so.0" ]; then
  echo "no libSDL-1.2.so.0 in $E2E_SDL_LIBDIR"
  exit 1
fi
game=$(readlink -f "$1")
build_game=$(dirname "$game")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ok=1
mkdir -p "$work/save" "$work/run"
chmod 700 "$work/run"
ln -s "$build_game/image" "$work/image"
ln -s "$build_game/data" "$work/data"

# expect NAME DRIVER: runs the program without DISPLAY (and with SDL_VIDEODRIVER=DRIVER unless
# DRIVER is empty), with a terminal-like TERM, and checks its status, output and time.
expect() {
  local name=$1 driver=$2 start end
  start=$(date +%s%N)
  (cd "$work" && unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER &&
     if [ -n "$driver" ]; then export SDL_VIDEODRIVER=$driver; fi &&
     if [ -n "${E2E_SDL_LIBDIR:-}" ]; then export LD_LIBRARY_PATH=$E2E_SDL_LIBDIR; fi &&
     TERM=xterm XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy \
       exec timeout 10 "$game" >"$work/out" 2>"$work/err" </dev/null)
  local status=$?
  end=$(date +%s%N)
  [ "$status" = 1 ] || { echo "$name: exit status $status, expected 1 (124: it did not end)"; ok=0; }
  [ -s "$work/out" ] && { echo "$name: drew on standard output ($(wc -c <"$work/out") bytes)"; ok=0; }
  if [ "$(wc -l <"$work/err")" != 1 ] ||
     ! grep -q "^vok: cannot open the game's window (.*$driver.*): it needs a desktop, or DISPLAY" "$work/err"; then
    echo "$name: expected one line saying that a desktop or DISPLAY is needed, got:"
    cat "$work/err"; ok=0
  fi
  [ $(( (end - start) / 1000000 )) -lt 5000 ] || { echo "$name: took $(( (end - start) / 1000000 )) ms"; ok=0; }
  [ -z "$(ls -A "$work/save")" ] || { echo "$name: saved something"; ok=0; }
}

expect "no driver named" ""
expect "x11 forced" x11

[ $ok -eq 1 ] && echo "no display: ok"
[ $ok -eq 1 ]
