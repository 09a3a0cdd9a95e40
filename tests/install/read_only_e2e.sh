#!/bin/bash
# End to end, from an installed copy in a virtual X server: when the player's folder cannot be
# made or written, the launcher says so in one line and the game still plays, in a temporary
# folder that is gone afterwards, leaving nothing where the folder should have been.
#   - the folder cannot be made: XDG_DATA_HOME lies below a plain file;
#   - the folder exists but cannot be written: it belongs to another user (the game is run as
#     "nobody" when the test runs as root, since root may write anywhere);
#   - there is no folder to use: neither XDG_DATA_HOME nor HOME is set.
# In these cases a new run is started and played for a moment before it is quit from the pause
# menu (Escape, QUIT, yes). When not even a
# temporary folder can be made, the game still starts (in the installed folder) and quits
# cleanly, and the installed copy is unchanged.
# usage: read_only_e2e.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'stop_xvfb; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
ok=1
fail() { echo "$*"; ok=0; }

chmod 755 "$work"
cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null || { echo "cmake --install failed"; exit 1; }
mkdir -p "$work/tmp"
chmod 1777 "$work/tmp"
start_xvfb || exit 1

# play CASE EXPECTED_LINE -- COMMAND...: starts the launcher through COMMAND, starts a run from
# the title, checks that the run is under way in the temporary folder, quits, and checks the
# status, the one line on standard error and that the temporary folder was removed.
# Each case has a home of its own: on sdl12-compat SDL 2 draws through Mesa, which keeps a
# shader cache in the home's .cache/ and says on standard error when it cannot make it there
# (as the player of the second case could not in a .cache made by root in the first).
play() {
  local name=$1 line=$2 home
  shift 3
  home=$(mktemp -d "$work/home.XXXXXX") && chmod 1777 "$home" || { fail "$name: no home"; return; }
  (SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" HOME="$home" exec "$@" "$work/prefix/games/vok" \
    >"$work/out.log" 2>"$work/err.log") &
  local pid=$! win
  win=$(wait_window vok 10) || { cat "$work/err.log"; fail "$name: no window"; return; }
  sleep 0.5
  press_key "$win" x          # the jump key ends the logo
  sleep 1
  press_key "$win" z          # OK on "new run": stage 1 of the normal set
  sleep 1.5
  # The title wrote the run's work save in the temporary folder, and the action scene runs.
  local saves=("$work"/tmp/vok.*/save/work.sav)
  [ -f "${saves[0]}" ] || fail "$name: no work save in the temporary folder"
  [ "$(word "${saves[0]}" 2)" = 1 ] && [ "$(word "${saves[0]}" 3)" = 1 ] \
    || fail "$name: the work save does not name stage 1 of set 1"
  kill -0 "$pid" 2>/dev/null || fail "$name: the game ended by itself"
  quit_from_play "$win"
  local status
  wait_exit "$pid" 10
  status=$GAME_STATUS
  [ "$status" = 0 ] || fail "$name: exit status $status"
  [ "$(cat "$work/err.log")" = "$line" ] \
    || { echo "$name: standard error was:"; cat "$work/err.log"; fail "$name: expected: $line"; }
  [ -z "$(ls -A "$work/tmp")" ] || fail "$name: the temporary folder was left: $(ls "$work/tmp")"
}

# 1. Cannot be made.
: >"$work/plain-file"
play "below a file" \
  "vok: cannot write the folder $work/plain-file/share/vok (Not a directory); playing without saving" \
  -- env XDG_DATA_HOME="$work/plain-file/share"
[ -s "$work/plain-file" ] && fail "below a file: the file was written"

# 2. Cannot be written: an existing folder of another user, with every sub-folder in place, so
# that only the write itself fails.
mkdir -p "$work"/theirs/vok/{save,config,replay/0,replay/1,replay/2}
theirs=$(cd "$work/theirs" && find . -printf '%p %y %T@\n' | sort)
if [ "$(id -u)" = 0 ]; then
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  # Not root: the whole tree is made read-only, sub-folders too (the launcher's write test
  # goes into save/).
  chmod -R a-w "$work/theirs/vok"
  as_player=()
fi
play "not writable" \
  "vok: cannot write the folder $work/theirs/vok (Permission denied); playing without saving" \
  -- "${as_player[@]}" env XDG_DATA_HOME="$work/theirs"
[ "$(cd "$work/theirs" && find . -printf '%p %y %T@\n' | sort)" = "$theirs" ] \
  || fail "not writable: $work/theirs was written: $(find "$work/theirs")"

# 3. No folder to use at all.
play "no HOME" \
  "vok: no folder for saves: neither XDG_DATA_HOME nor HOME is an absolute path; playing without saving" \
  -- env -u HOME -u XDG_DATA_HOME

# 4. Nor a temporary folder: the game starts in the installed folder.
installed=$(cd "$work/prefix" && find . -printf '%p %y %s %T@\n' | sort)
(SDL_AUDIODRIVER=dummy TMPDIR="$work/no-such-folder" XDG_DATA_HOME="$work/plain-file" \
  exec "$work/prefix/games/vok" >"$work/out.log" 2>"$work/err.log") &
pid=$!
if win=$(wait_window vok 10); then
  sleep 0.5
  press_key "$win" Escape
  wait_exit "$pid" 10
  status=$GAME_STATUS
  [ "$status" = 0 ] || fail "no temporary folder: exit status $status"
else
  fail "no temporary folder: no window"
fi
# The launcher's line comes first and once; what the game may say of its failed saves follows.
[ "$(head -1 "$work/err.log")" = "vok: cannot write the folder $work/plain-file/vok (Not a directory); playing without saving" ] \
  && [ "$(grep -c "playing without saving" "$work/err.log")" = 1 ] \
  || { echo "no temporary folder: standard error was:"; cat "$work/err.log"; fail "no temporary folder: not the launcher's one line"; }
[ "$(cd "$work/prefix" && find . -printf '%p %y %s %T@\n' | sort)" = "$installed" ] \
  || fail "no temporary folder: the installed copy changed"

[ $ok -eq 1 ] && echo "read-only player's folder: ok"
[ $ok -eq 1 ]
