#!/bin/bash
# End to end: the real program in a virtual X server with VOK_CLASSIC=1 (the written rules'
# keys); real key presses skip the logo, start a run on stage 1 of a fixture stage set and quit
# it with Escape, at once. The action scene then leaves
# its config record, work save and item save, 4096 bytes each, the work save naming stage 1
# and holding the player as the action scene left it (hit points 1, at the start position).
# usage: run_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

python3 "$here/run_fixture.py" "$work" || exit 1
game_folder "$work" "$game" || exit 1


# Without the player's layer Escape quits in play too (with it, it opens the pause menu:
# layer_e2e.sh).
export VOK_CLASSIC=1
start_xvfb || exit 1
cd "$work"
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
sleep 0.5
press_key "$win" x      # the jump key ends the logo
sleep 1
press_key "$win" z      # OK on "new run": stage 1 of the normal set
sleep 1.5               # the action scene runs its opening and a few frames of play
press_key "$win" Escape
wait_exit "$pid" 10
status=$GAME_STATUS

ok=1
[ "$status" = "0" ] || { echo "exit status $status, expected 0"; ok=0; }
for f in save/config save/work.sav save/item_wk.sav; do
  size=$(stat -c %s "$work/$f" 2>/dev/null || echo missing)
  [ "$size" = "4096" ] || { echo "$f is $size bytes, expected 4096"; ok=0; }
done
[ "$(word save/work.sav 3)" = "1" ] || { echo "work save word 3 is $(word save/work.sav 3), expected 1"; ok=0; }
[ "$(word save/work.sav 2)" = "1" ] || { echo "work save word 2 is $(word save/work.sav 2), expected 1"; ok=0; }
# The title's new-game record holds 256 and 3 in words 0 and 5; the action scene's save holds
# the player: x 64 at the start column, 1 hit point.
[ "$(word save/work.sav 0)" = "64" ] || { echo "work save word 0 is $(word save/work.sav 0), expected 64"; ok=0; }
[ "$(word save/work.sav 5)" = "1" ] || { echo "work save word 5 is $(word save/work.sav 5), expected 1"; ok=0; }
[ $ok -eq 1 ] && echo "run end-to-end: ok"
[ $ok -eq 1 ]
