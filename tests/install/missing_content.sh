#!/bin/bash
# A start without the game's content ends at once with status 1 and one line on standard error
# naming the folder it looked in and what it missed, instead of opening a black window: the
# program started in a folder without content, and the installed launcher whose content was
# removed (which then leaves no player's folder behind).
# usage: missing_content.sh BUILD_DIR GAME_BINARY
set -uo pipefail
build=$(cd "$1" && pwd)
game=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ok=1

# expect NAME DIR STATUS LINE -- COMMAND...: runs COMMAND in DIR (dummy video and sound, so that
# a start that wrongly goes on is bounded by the timeout) and compares its status and output.
expect() {
  local name=$1 dir=$2 status=$3 line=$4
  shift 5
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 10 "$@" \
    >"$work/out" 2>"$work/err" </dev/null)
  local got=$?
  [ "$got" = "$status" ] || { echo "$name: exit status $got, expected $status"; ok=0; }
  [ -s "$work/out" ] && { echo "$name: printed on standard output:"; cat "$work/out"; ok=0; }
  if [ "$(cat "$work/err")" != "$line" ]; then
    echo "$name: standard error was:"; cat "$work/err"
    echo "$name: expected the one line: $line"
    ok=0
  fi
}

# The program alone.
mkdir -p "$work/empty" "$work/no-data/image" "$work/stale"
cp "$build/game/image/color.bmp" "$work/no-data/image/"
# A player's folder whose links point at content that was uninstalled.
ln -s "$work/gone/image" "$work/stale/image"
ln -s "$work/gone/data" "$work/stale/data"
mkdir -p "$work/file-data/image" && cp "$build/game/image/color.bmp" "$work/file-data/image/"
: >"$work/file-data/data"

expect "empty folder" "$work/empty" 1 \
  "vok: game content not found in $work/empty: image/color.bmp is missing" -- "$game"
expect "no rooms" "$work/no-data" 1 \
  "vok: game content not found in $work/no-data: data/ is missing" -- "$game"
expect "dangling links" "$work/stale" 1 \
  "vok: game content not found in $work/stale: image/color.bmp is missing" -- "$game"
expect "data is a file" "$work/file-data" 1 \
  "vok: game content not found in $work/file-data: data/ is missing" -- "$game"
# An argument (full screen) changes nothing.
expect "empty folder, full screen" "$work/empty" 1 \
  "vok: game content not found in $work/empty: image/color.bmp is missing" -- "$game" --full

# The installed launcher, with its content removed after the install.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --component game >/dev/null || { echo "cmake --install failed"; exit 1; }
rm -rf "$prefix/share/games/vok/image"
expect "launcher without pictures" "$work/empty" 1 \
  "vok: game content not found in $prefix/share/games/vok: image/color.bmp is missing" -- \
  env XDG_DATA_HOME="$work/xdg" "$prefix/games/vok"
mkdir -p "$prefix/share/games/vok/image" && cp "$build/game/image/color.bmp" "$prefix/share/games/vok/image/"
rm -rf "$prefix/share/games/vok/data"
expect "launcher without rooms" "$work/empty" 1 \
  "vok: game content not found in $prefix/share/games/vok: data/ is missing" -- \
  env XDG_DATA_HOME="$work/xdg" "$prefix/games/vok"
[ -e "$work/xdg" ] && { echo "a failed start made $work/xdg"; ok=0; }
# Started through a symbolic link (as from a folder on PATH), it still finds its own place.
ln -s "$prefix/games/vok" "$work/vok-link"
expect "launcher through a link" "$work/empty" 1 \
  "vok: game content not found in $prefix/share/games/vok: data/ is missing" -- \
  env XDG_DATA_HOME="$work/xdg" "$work/vok-link"

[ $ok -eq 1 ] && echo "missing content: ok"
[ $ok -eq 1 ]
