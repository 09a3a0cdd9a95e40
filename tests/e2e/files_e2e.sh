#!/bin/bash
# The real program, headless (SDL's dummy drivers), where its files are not what it expects:
# - a file-size limit (ulimit -f) below a record's size: the program does not die at its first
#   save; it says once that saving fails, plays on, ends in order and keeps the old record;
# - a named pipe in the place of "save/config": the start does not wait on it; one line says so,
#   the program plays on and ends in order, and the pipe stays a pipe;
# - a directory in the place of "save/config": the same.
# Each start is ended as a desktop ends a program, with SIGTERM, which SDL turns into a quit.
# usage: files_e2e.sh GAME_BINARY
set -uo pipefail
game=$(readlink -f "$1")
build_game=$(dirname "$game")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ok=1

# folder NAME: a game folder whose pictures and rooms are those of the build.
folder() {
  mkdir -p "$work/$1/save" "$work/$1/replay/1" "$work/$1/config"
  ln -s "$build_game/image" "$work/$1/image"
  ln -s "$build_game/data" "$work/$1/data"
}

# play NAME [LIMIT_BLOCKS]: starts the program in the folder, lets it run for a second, ends it
# with SIGTERM and sets STATUS (124: it did not end within 10 seconds and was killed).
play() {
  local dir="$work/$1" limit=${2:-unlimited}
  (cd "$dir" && ulimit -f "$limit" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     exec "$game" >"$dir/out" 2>"$dir/err" </dev/null) &
  local pid=$!
  sleep 1
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    STATUS=124
  else
    wait "$pid"
    STATUS=$?
  fi
}

# expect_one_line NAME TEXT: standard error is exactly one line, starting with TEXT.
expect_one_line() {
  local err="$work/$1/err"
  if [ "$(wc -l <"$err")" != 1 ] || [ "$(head -c ${#2} "$err")" != "$2" ]; then
    echo "$1: expected one line starting \"$2\" on standard error, got:"; cat "$err"; ok=0
  fi
}

# A limit of 2 blocks (2048 bytes with bash's 1024-byte blocks) is below the 4096 bytes of the
# config: without SIGXFSZ ignored, the first save (the start's check of the folder) kills it.
folder limit
play limit # a first start writes the config at its end
[ "$STATUS" = 0 ] && [ "$(stat -c %s "$work/limit/save/config" 2>/dev/null)" = 4096 ] ||
  { echo "limit: the first start (status $STATUS) left no config of 4096 bytes"; ok=0; }
before=$(md5sum <"$work/limit/save/config")
play limit 2
[ "$STATUS" = 0 ] || { echo "limit: exit status $STATUS, expected 0"; ok=0; }
expect_one_line limit "vok: saving failed: cannot write save/config (File too large)"
[ "$(md5sum <"$work/limit/save/config")" = "$before" ] || { echo "limit: the old config changed"; ok=0; }
left=$(ls "$work/limit/save" | grep -v '^config$')
[ -z "$left" ] || { echo "limit: left in save/: $left"; ok=0; }

folder pipe
mkfifo "$work/pipe/save/config"
play pipe
[ "$STATUS" = 0 ] || { echo "pipe: exit status $STATUS, expected 0 (124: it waited on the pipe)"; ok=0; }
expect_one_line pipe "vok: save/config is a named pipe, not a regular file"
[ -p "$work/pipe/save/config" ] || { echo "pipe: save/config is no longer a pipe"; ok=0; }

folder dir
mkdir "$work/dir/save/config"
play dir
[ "$STATUS" = 0 ] || { echo "directory: exit status $STATUS, expected 0"; ok=0; }
expect_one_line dir "vok: save/config is a directory, not a regular file"
[ -d "$work/dir/save/config" ] && [ -z "$(ls -A "$work/dir/save/config")" ] ||
  { echo "directory: save/config is no longer an empty directory"; ok=0; }

[ $ok -eq 1 ] && echo "files end-to-end: ok"
[ $ok -eq 1 ]
