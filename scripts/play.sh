#!/bin/bash
# Installs what is missing, builds the game and its content, and starts it in a window.
# Any argument is passed on to the game (any argument at all asks for the full screen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play
cmake -S "$root" -B "$root/build-play" -DCMAKE_BUILD_TYPE=Release -DACTGAME_TESTS=OFF >/dev/null
cmake --build "$root/build-play" -j"$(nproc)"
cd "$root/build-play/game"
# The game sizes its window to the desktop itself (VOK_SCALE=N sets the scale).
exec ./actgame "$@"
