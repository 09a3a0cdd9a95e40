# Shared helpers of the end-to-end tests: a private Xvfb, bounded waits, real key presses.
# Source this file; it defines game_folder, start_xvfb, stop_xvfb, wait_window, launch_game,
# press_key, quit_from_play, pixel_at, wait_exit, word, sdl_is_compat, window_size, window_class,
# same_picture and wait_picture.

# A run against another SDL 1.2 (E2E_SDL_LIBDIR) that is not in place fails at once.
if [ -n "${E2E_SDL_LIBDIR:-}" ] && [ ! -e "$E2E_SDL_LIBDIR/libSDL-1.2.so.0" ]; then
  echo "no libSDL-1.2.so.0 in $E2E_SDL_LIBDIR"
  exit 1
fi

# game_folder DIR GAME [logo]: a game folder in DIR holding the program, its writable folders
# and the palette picture (entry 1 pure red, entry 2 pure blue); with "logo", also a logo
# picture that is red on the left and blue on the right.
game_folder() {
  local e2e
  e2e=$(dirname "${BASH_SOURCE[0]}")
  mkdir -p "$1/image" "$1/save" "$1/data" && cp "$2" "$1/actgame" || return 1
  python3 "$e2e/bmp8.py" "$1/image/color.bmp" 16 16 000000,ff0000,0000ff fill:0 || return 1
  [ "${3:-}" != logo ] ||
    python3 "$e2e/bmp8.py" "$1/image/a_logo.bmp" 320 240 000000,ff0000,0000ff split:1:2
}

# start_xvfb [WxHxD [XVFB_OPTIONS...]]: the screen is 1280x1024x24 unless given.
start_xvfb() {
  local fdfile size=${1:-1280x1024x24}
  shift $(( $# > 0 ? 1 : 0 ))
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset "$@" 3>"$fdfile" >/dev/null 2>&1 &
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

# press_key WINDOW KEY: held for 100 ms, so that a frame's key-state read sees it, and let go
# by the same xdotool process: on a busy machine starting a second one for the release could
# take past the 12 frames (200 ms) after which a held key on the title steps again.
press_key() {
  xdotool keydown --window "$1" "$2" sleep 0.1 keyup --window "$1" "$2" 2>/dev/null || true
}

# quit_from_play WINDOW: the player's way out of a stage: Escape opens the pause menu, up goes
# from CONTINUE round to QUIT, OK asks, left chooses YES, OK quits.
quit_from_play() {
  local k
  for k in Escape Up z Left z; do
    press_key "$1" "$k"
    sleep 0.25
  done
}

# pixel_at PNG X Y: prints the pixel as "r,g,b".
pixel_at() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# wait_exit PID TIMEOUT_SECONDS: waits for the game started by launch_game and sets
# GAME_STATUS to its exit status, 124 on timeout (the game is then killed). Call it in the
# test's own shell, not in $(...): only the shell that started the game can read its status.
wait_exit() {
  local tries=$(( $2 * 20 ))
  for _ in $(seq "$tries"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      GAME_STATUS=$?
      return 0
    fi
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  GAME_STATUS=124
}

# launch_game DIR [ARGS...]: starts DIR/actgame (working directory DIR, dummy audio) in the
# virtual X server and waits for its window; sets GAME_PID and GAME_WIN, prints the log on
# failure. With E2E_SDL_LIBDIR set, the game loads the SDL 1.2 found there (the compatibility
# layer over SDL 2) and the launch fails unless it really did.
launch_game() {
  local dir=$1
  shift
  if [ -n "${E2E_SDL_LIBDIR:-}" ]; then
    (cd "$dir" && LD_LIBRARY_PATH="$E2E_SDL_LIBDIR" SDL_AUDIODRIVER=dummy \
       exec ./actgame "$@" >"$dir/out.log" 2>&1) &
  else
    (cd "$dir" && SDL_AUDIODRIVER=dummy exec ./actgame "$@" >"$dir/out.log" 2>&1) &
  fi
  GAME_PID=$!
  GAME_WIN=$(wait_window vok 10) || { cat "$dir/out.log"; return 1; }
  if [ -n "${E2E_SDL_LIBDIR:-}" ] &&
     ! grep -q "$(realpath "$E2E_SDL_LIBDIR")/libSDL-1.2" "/proc/$GAME_PID/maps"; then
    echo "the game did not load the SDL of $E2E_SDL_LIBDIR" >&2
    return 1
  fi
}

# sdl_is_compat GAME: the SDL 1.2 that GAME loads (E2E_SDL_LIBDIR's, else the system's) is
# sdl12-compat, whose library names its own settings (SDL12COMPAT_...); classic SDL's does not.
sdl_is_compat() {
  local so
  so=$(LD_LIBRARY_PATH="${E2E_SDL_LIBDIR:-}" ldd "$1" 2>/dev/null |
    sed -n 's/^[[:space:]]*libSDL-1\.2\.so\.0 => \([^ ]*\) .*/\1/p')
  [ -n "$so" ] && grep -q SDL12COMPAT_ "$so"
}

# window_size WINDOW: prints the window's size as the X server has it, "WxH".
window_size() {
  xwininfo -id "$1" 2>/dev/null | awk '$1 == "Width:" {w = $2} $1 == "Height:" {h = $2} END {print w "x" h}'
}

# same_picture A B: true when two pictures have the same size and every pixel equal.
same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# wait_picture WINDOW|root EXPECTED SHOT TIMEOUT_SECONDS: takes screenshots of the window (or
# of the whole screen) into SHOT until one equals EXPECTED pixel for pixel; fails after the
# timeout.
wait_picture() {
  local tries=$(( $4 * 5 ))
  for _ in $(seq "$tries"); do
    import -window "$1" "$3" 2>/dev/null && same_picture "$3" "$2" && return 0
    sleep 0.2
  done
  return 1
}

# word FILE INDEX: the signed 32-bit little-endian word at INDEX.
word() { od -An -t d4 -j $(( $2 * 4 )) -N 4 "$1" 2>/dev/null | tr -d ' '; }

# window_class WINDOW: prints the window's WM_CLASS as xprop gives it, '"name", "class"'.
window_class() { xprop -id "$1" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p'; }
