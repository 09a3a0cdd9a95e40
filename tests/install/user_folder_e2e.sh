#!/bin/bash
# End to end, from installed copies (cmake --install) in a virtual X server: the first start
# makes the player's folder in $XDG_DATA_HOME/vok (real folders to write into, links to the
# installed content) and keeps there the stage chosen on the title; the copy is then installed
# elsewhere and the first one uninstalled, which leaves the player's folder as it was; the second
# start, from the new copy, reads the first start's record and points the links at the new copy.
# With XDG_DATA_HOME unset, empty or relative the folder is ~/.local/share/vok.
# usage: user_folder_e2e.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT
ok=1
fail() { echo "$*"; ok=0; }

install_at() {
  cmake --install "$build" --prefix "$1" --component game >/dev/null || { echo "cmake --install failed"; exit 1; }
}
# start_vok PREFIX: the installed launcher in the virtual X server; sets GAME_PID and GAME_WIN.
start_vok() {
  (SDL_AUDIODRIVER=dummy exec "$1/games/vok" >"$work/out.log" 2>&1) &
  GAME_PID=$!
  GAME_WIN=$(wait_window vok 10) || { cat "$work/out.log"; exit 1; }
}
# layout PREFIX: the player's folder holds real folders to write into and links into PREFIX.
layout() {
  local d
  for d in save config replay/0 replay/1 replay/2; do
    [ -d "$user/$d" ] && [ ! -L "$user/$d" ] || fail "$user/$d is not a folder of its own"
  done
  for d in image sound data replay/0/replay_data_1.dat; do
    [ "$(readlink "$user/$d")" = "$1/share/games/vok/$d" ] \
      || fail "$user/$d links to '$(readlink "$user/$d")', expected $1/share/games/vok/$d"
  done
}
snapshot() { (cd "$user" && find . -printf '%p %y %s %T@ %l\n' | sort); }

export HOME="$work/home" XDG_DATA_HOME="$work/xdg"
mkdir -p "$HOME"
user="$XDG_DATA_HOME/vok"
install_at "$work/a"
cp "$build/install_manifest_game.txt" "$work/a.manifest"
start_xvfb || exit 1

# 1. First start: stage 3 chosen on the title, then Escape (the config record is saved).
[ -e "$user" ] && fail "$user exists before the first start"
start_vok "$work/a"
sleep 0.5
press_key "$GAME_WIN" x       # the jump key ends the logo
sleep 1
press_key "$GAME_WIN" Right   # stage 2
sleep 0.3
press_key "$GAME_WIN" Right   # stage 3
sleep 0.3
press_key "$GAME_WIN" Escape
wait_exit "$GAME_PID" 10
status=$EXIT_STATUS
[ "$status" = 0 ] || fail "first start: exit status $status"
[ -s "$work/out.log" ] && { echo "first start printed:"; cat "$work/out.log"; ok=0; }
layout "$work/a"
[ "$(word "$user/save/config" 120)" = 3 ] || fail "first start saved stage $(word "$user/save/config" 120), expected 3"

# A replay of the player's own, and the folder as it stands.
cp "$build/game/replay/0/replay_data_1.dat" "$user/replay/1/replay_data_1.dat"
before=$(snapshot)

# 2. Installed elsewhere; the first copy uninstalled through its manifest.
install_at "$work/b"
xargs rm -f <"$work/a.manifest"
[ -e "$work/a/games/vok" ] && fail "the uninstall left $work/a/games/vok"
[ "$(snapshot)" = "$before" ] || fail "the uninstall changed the player's folder"

# 3. Second start, from the new copy: Escape on the logo. Had the record not been read, the
# defaults (stage 1) would have been saved over it.
start_vok "$work/b"
sleep 0.5
press_key "$GAME_WIN" Escape
wait_exit "$GAME_PID" 10
status=$EXIT_STATUS
[ "$status" = 0 ] || fail "second start: exit status $status"
[ -s "$work/out.log" ] && { echo "second start printed:"; cat "$work/out.log"; ok=0; }
layout "$work/b"
[ "$(word "$user/save/config" 120)" = 3 ] || fail "second start saved stage $(word "$user/save/config" 120), expected 3"
cmp -s "$user/replay/1/replay_data_1.dat" "$build/game/replay/0/replay_data_1.dat" \
  || fail "the player's replay changed"

# 4. XDG_DATA_HOME unset, empty, relative: ignored, the folder is ~/.local/share/vok. Headless;
# the game is ended once its folder is there.
mkdir -p "$work/cwd"
for value in unset empty relative; do
  rm -rf "$HOME/.local"
  case $value in
    unset) set -- env -u XDG_DATA_HOME ;;
    empty) set -- env XDG_DATA_HOME= ;;
    relative) set -- env XDG_DATA_HOME=relative/share ;;
  esac
  (cd "$work/cwd" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$@" "$work/b/games/vok" \
    >"$work/out.log" 2>&1) &
  pid=$!
  for _ in $(seq 200); do
    [ -L "$HOME/.local/share/vok/data" ] && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -d "$HOME/.local/share/vok/save" ] && [ -L "$HOME/.local/share/vok/data" ] \
    || fail "XDG_DATA_HOME $value: no folder in ~/.local/share/vok"
  [ -e "$work/cwd/relative" ] && fail "XDG_DATA_HOME $value: a folder was made relative to the working folder"
done

[ $ok -eq 1 ] && echo "player's folder: ok"
[ $ok -eq 1 ]
