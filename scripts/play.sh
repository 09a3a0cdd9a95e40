#!/bin/bash
# Installs what is missing, builds the game and its content, and starts it in a window.
# Any argument is passed on to the game (any argument at all asks for the full screen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play
cmake -S "$root" -B "$root/build-play" -DCMAKE_BUILD_TYPE=Release -DACTGAME_TESTS=OFF >/dev/null
cmake --build "$root/build-play" -j"$(nproc)"
cd "$root/build-play/game"
# On systems whose SDL 1.2 is the compatibility layer over SDL 2, these make the 320 x 240
# window usable on a modern display; classic SDL 1.2 ignores them.
export SDL12COMPAT_WINDOW_SCALING=${SDL12COMPAT_WINDOW_SCALING:-3}
export SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
exec ./actgame "$@"
