#!/bin/bash
# End to end: the real program in a virtual X server; real key presses skip the logo, choose
# the replay item and play the stored best-time replay of stage 1 of a fixture stage set. The
# replay clears the stage and becomes its last-run replay, the next stage has none, so the
# title returns with stage 1 selected again; Escape then ends the program.
# usage: replay_e2e.sh GAME_BINARY
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
game=$1
work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

python3 "$here/run_fixture.py" "$work" replay || exit 1
game_folder "$work" "$game" || exit 1


start_xvfb || exit 1
cd "$work"
launch_game "$work" || exit 1
pid=$GAME_PID
win=$GAME_WIN
sleep 0.5
press_key "$win" x      # the jump key ends the logo
sleep 1
press_key "$win" Down   # the replay item
sleep 0.3
press_key "$win" z      # OK: the best-time replay of stage 1
# The clear takes about 260 frames (some 4 seconds); the last-run replay is put in place whole.
last=replay/1/replay_data_w_1.dat
for _ in $(seq 600); do
  [ -e "$last" ] && break
  sleep 0.05
done
sleep 1.5               # stage 2 has no room: back to the title
press_key "$win" Escape
wait_exit "$pid" 10
status=$GAME_STATUS

ok=1
[ "$status" = "0" ] || { echo "exit status $status, expected 0"; ok=0; }
size=$(stat -c %s "$last" 2>/dev/null || echo missing)
[ "$size" = "144000" ] || { echo "$last is $size bytes, expected 144000"; ok=0; }
cmp -s "$last" replay/1/replay_data_1.dat || { echo "$last differs from the replay played"; ok=0; }
# The records of a playback stay; the run went on to stage 2; the title restored stage 1.
[ "$(word save/config 201)" = "1105959" ] || { echo "best time of stage 1 changed: $(word save/config 201)"; ok=0; }
[ "$(word save/work.sav 3)" = "2" ] || { echo "work save word 3 is $(word save/work.sav 3), expected 2"; ok=0; }
[ "$(word save/config 120)" = "1" ] || { echo "selected stage is $(word save/config 120), expected 1"; ok=0; }
[ -e replay/1/replay_data_w_2.dat ] && { echo "a last-run replay of stage 2 was written"; ok=0; }
[ $ok -eq 1 ] && echo "replay end-to-end: ok"
[ $ok -eq 1 ]
