# Shared helpers of the end-to-end tests: a private Xvfb, bounded waits, real key presses.
# Source this file; it defines start_xvfb, stop_xvfb, wait_window, launch_game, press_key,
# pixel_at, wait_exit and word.

start_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  if [ ! -s "$fdfile" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$fdfile")"
  rm -f "$fdfile"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null || true
}

# wait_window NAME TIMEOUT_SECONDS: prints the window id, fails after the timeout.
wait_window() {
  local id tries=$(( $2 * 20 ))
  for _ in $(seq "$tries"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  echo "window '$1' never appeared" >&2
  return 1
}

# press_key WINDOW KEY: held for 150 ms so that a frame's key-state read sees it.
press_key() {
  xdotool keydown --window "$1" "$2" 2>/dev/null
  sleep 0.15
  xdotool keyup --window "$1" "$2" 2>/dev/null || true
}

# pixel_at PNG X Y: prints the pixel as "r,g,b".
pixel_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# wait_exit PID TIMEOUT_SECONDS: waits for the process and sets EXIT_STATUS to its status, 124
# on timeout. Call it directly, never inside $(...): a command substitution runs in a subshell,
# which cannot wait for a child of this shell (it then gets -1 for a process that ends after
# the subshell began).
wait_exit() {
  local tries=$(( $2 * 20 ))
  for _ in $(seq "$tries"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      EXIT_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  EXIT_STATUS=124
}

# launch_game DIR: starts DIR/actgame (working directory DIR, dummy audio) in the virtual X
# server and waits for its window; sets GAME_PID and GAME_WIN, prints the log on failure.
launch_game() {
  (cd "$1" && SDL_AUDIODRIVER=dummy exec ./actgame >"$1/out.log" 2>&1) &
  GAME_PID=$!
  GAME_WIN=$(wait_window vok 10) || { cat "$1/out.log"; return 1; }
}

# word FILE INDEX: the signed 32-bit little-endian word at INDEX.
word() { od -An -t d4 -j $(( $2 * 4 )) -N 4 "$1" 2>/dev/null | tr -d ' '; }
