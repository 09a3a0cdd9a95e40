#!/bin/bash
# The Debian package, end to end: cpack makes vok_<version>_<arch>.deb with the library
# dependencies dpkg-shlibdeps found; lintian reports no error on it and, with its notes shown, no
# hardening note and no needless section; the program is a position-independent executable with
# read-only relocations bound at start-up and no .comment section. Unpacked into a temporary
# root (dpkg-deb -x), its /usr/games/vok is started in a virtual X server with a temporary
# XDG_DATA_HOME; its window's class is the one the menu entry names (StartupWMClass); the
# demonstration is chosen on the title and played to its end, and Escape quits. Then the
# player's folder holds the saves and the demonstration's last-run replay, and nothing under the
# unpacked root has changed.
# usage: deb_e2e.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d)
lintian_pid=""
trap '[ -n "$lintian_pid" ] && kill "$lintian_pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
ok=1
fail() { echo "$*"; ok=0; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/pkg/vok_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/pkg"; echo "no $deb"; exit 1; }

# lintian takes a few seconds: it runs while the game plays.
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 &
lintian_pid=$!

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for f in ./usr/games/vok ./usr/lib/games/vok/actgame ./usr/share/games/vok/image/color.bmp \
         ./usr/share/games/vok/replay/0/replay_data_1.dat ./usr/share/man/man6/vok.6.gz \
         ./usr/share/doc/vok/copyright ./usr/share/icons/hicolor/256x256/apps/vok.png; do
  grep -qx "$f" "$work/contents" || fail "the package lacks $f"
done
grep -q "actgame_gp2x\|/save/\|/replay/[12]/" "$work/contents" \
  && fail "the package holds the handheld build or a player's folder: $(grep "actgame_gp2x\|/save/\|/replay/[12]/" "$work/contents")"

root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb -x failed"; exit 1; }
program="$root/usr/lib/games/vok/actgame"
# (Each listing goes to a file first: grep -q ending a pipe early would fail it under pipefail.)
for what in sections:-S dynamic:-d segments:-l symbols:--dyn-syms; do
  readelf -W "${what#*:}" "$program" >"$work/${what%%:*}.txt" || fail "readelf ${what#*:} failed"
done
grep -q ' \.comment ' "$work/sections.txt" && fail "$program has a .comment section"
grep -Eq 'FLAGS_1.*\bNOW\b.*\bPIE\b|FLAGS_1.*\bPIE\b.*\bNOW\b' "$work/dynamic.txt" \
  || fail "$program is not a PIE bound at start-up: $(grep FLAGS "$work/dynamic.txt")"
grep -q GNU_RELRO "$work/segments.txt" || fail "$program has no read-only relocations"
grep -q ' __[a-z]*_chk@' "$work/symbols.txt" || fail "$program calls no checked (fortified) function"
entry=$(ls "$root"/usr/share/applications/*.desktop | head -1)
grep -qx 'StartupWMClass=vok' "$entry" || fail "$entry does not name the window class vok"
tree() { (cd "$root" && find . -printf '%p %y %s %m %T@ %l\n' | sort); }
before=$(tree)

export HOME="$work/home" XDG_DATA_HOME="$work/xdg"
mkdir -p "$HOME"
user="$XDG_DATA_HOME/vok"
start_xvfb || exit 1
(SDL_AUDIODRIVER=dummy exec "$root/usr/games/vok" >"$work/out.log" 2>&1) &
pid=$!
win=$(wait_window vok 10) || { cat "$work/out.log"; exit 1; }
class=$(window_class "$win")
[ "$class" = '"vok", "vok"' ] || fail "the window's class is '$class', expected \"vok\", \"vok\""
sleep 0.5
press_key "$win" x      # the jump key ends the logo
sleep 1
press_key "$win" Down   # the replay item
sleep 0.3
press_key "$win" Down   # the demonstration
sleep 0.3
press_key "$win" z      # OK: play it
# Some 240 frames of play and the clear sequence; the cleared demonstration becomes the
# last-run replay of set 0, and the title comes back.
last="$user/replay/0/replay_data_w_1.dat"
for _ in $(seq 600); do
  [ -e "$last" ] && break
  sleep 0.05
done
sleep 1.5
press_key "$win" Escape
wait_exit "$pid" 10
status=$GAME_STATUS

[ "$status" = 0 ] || fail "exit status $status, expected 0"
[ -s "$work/out.log" ] && { echo "the game printed:"; cat "$work/out.log"; ok=0; }
for f in save/config save/work.sav save/item_wk.sav; do
  size=$(stat -c %s "$user/$f" 2>/dev/null || echo missing)
  [ "$size" = 4096 ] || fail "$user/$f is $size bytes, expected 4096"
done
# The demonstration (set 0) was cleared: the run moved on to stage 2 and went back to the title.
[ "$(word "$user/save/work.sav" 2)" = 0 ] || fail "work save word 2 is $(word "$user/save/work.sav" 2), expected 0"
[ "$(word "$user/save/work.sav" 3)" = 2 ] || fail "work save word 3 is $(word "$user/save/work.sav" 3), expected 2"
cmp -s "$last" "$root/usr/share/games/vok/replay/0/replay_data_1.dat" \
  || fail "$last is not the demonstration played to its end"
[ -L "$user/replay/0/replay_data_1.dat" ] || fail "the link to the demonstration was replaced"
[ "$(tree)" = "$before" ] || { fail "the unpacked root changed:"; diff <(echo "$before") <(tree) | head; }

wait "$lintian_pid"
lintian_status=$?
lintian_pid=""
if [ "$lintian_status" != 0 ] || grep -q "^E:" "$work/lintian.log"; then
  cat "$work/lintian.log"
  fail "lintian: status $lintian_status"
fi
if grep -E ': (hardening-|binary-has-unneeded-section)' "$work/lintian.log"; then
  fail "lintian has hardening or section notes"
fi

[ $ok -eq 1 ] && echo "Debian package: ok ($(basename "$deb"))"
[ $ok -eq 1 ]
