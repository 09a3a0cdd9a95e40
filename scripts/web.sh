#!/bin/bash
# The browser build: the game for a web page, built with Emscripten into build-web/site/ and
# served on 127.0.0.1 (python3 -m http.server). Installs what is missing first; from a clean
# clone the build makes the content with a native build of the generator tools first.
# usage: web.sh [PORT]      build, then serve on http://127.0.0.1:PORT/vok.html (default 8000)
#        web.sh --build     build only
#        web.sh --test      the test command's step: build into build/web from the native
#                           build's content in build/ (when there), then the browser test
#        web.sh --measure   build, then print the page's figures (sizes, start, frame pacing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=serve
port=8000
case "${1:-}" in
  --build) mode=build ;;
  --test) mode=test ;;
  --measure) mode=measure ;;
  "") ;;
  *[!0-9]*) echo "usage: $0 [PORT | --build | --test | --measure]" >&2; exit 2 ;;
  *) port=$1 ;;
esac

"$root/scripts/install-deps.sh" "$([ "$mode" = serve ] || [ "$mode" = build ] && echo web || echo test)"
# Emscripten's tools load Node modules (acorn) from Debian's folder, which a Node.js that is
# not Debian's own does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build=$root/build-web
content=()
stagec=$build/native/tools/stagec/stagec
if [ "$mode" = test ]; then
  build=$root/build/web
  stagec=$build/native/tools/stagec/stagec
  if [ -f "$root/build/game/image/color.bmp" ] && [ -x "$root/build/tools/stagec/stagec" ]; then
    content=(-DACTGAME_WEB_CONTENT="$root/build/game")
    stagec=$root/build/tools/stagec/stagec
  fi
fi
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${content[@]}" >/dev/null
if ! cmake --build "$build" -j"$(nproc)" 2>&1 | { grep -v 'Remember to build the main file' || true; }; then
  echo "web.sh: the browser build failed" >&2
  exit 1
fi
site=$build/site

case "$mode" in
  build) echo "The page: $site/vok.html (serve the folder: scripts/web.sh)" ;;
  test) exec node "$root/tests/web/browser_test.js" "$site" "$stagec" "$root/build/logs/web-pictures" ;;
  measure) exec node "$root/tests/web/browser_test.js" --measure "$site" ;;
  serve)
    echo "Serving the game on http://127.0.0.1:$port/vok.html (Ctrl+C stops)"
    cd "$site"
    exec python3 -m http.server "$port" --bind 127.0.0.1 ;;
esac
