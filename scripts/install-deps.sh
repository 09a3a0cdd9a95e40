#!/bin/bash
# Installs the Debian packages the game needs: "play" for building and playing, "test" for
# building and running every test (adds the Windows cross compiler, Wine, Xvfb, clang...,
# and SDL 2 for the end-to-end run against sdl12-compat, which the tests download themselves
# where the system's SDL 1.2 is the classic one). Works on Debian 12 and 13: names that differ
# between releases are chosen by what the release has (scripts/apt-names.sh), and a package the
# release does not have is named before anything is installed.
# "web" is for the browser build (Emscripten); "test" also installs the browser test's Chromium and
# its Playwright (npm, pinned in tests/web/package-lock.json).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=apt-names.sh
. "$here/apt-names.sh"

PLAY_PACKAGES=(build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev
               libsndfile1-dev libvorbis-dev libogg-dev libpng-dev)
TEST_PACKAGES=("${PLAY_PACKAGES[@]}" libgtest-dev libbenchmark-dev valgrind clang
               libclang-rt-@clang@-dev g++-mingw-w64-i686 xvfb xdotool x11-utils imagemagick
               wine wine32:i386 fonts-vlgothic locales python3 libsdl2-2.0-0
               dpkg-dev lintian desktop-file-utils appstream man-db
               g++-arm-linux-gnueabi qemu-user-static)
WEB_PACKAGES=(emscripten nodejs python3)

mode=${1:-play}
case "$mode" in
  play) wanted=("${PLAY_PACKAGES[@]}") ;;
  test) wanted=("${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" chromium) ;;
  web) wanted=("${PLAY_PACKAGES[@]}" "${WEB_PACKAGES[@]}") ;;
  *) echo "usage: $0 [play|test|web]" >&2; exit 2 ;;
esac
# npm may come with a Node.js that is not Debian's own; Debian's is a package of its own.
[ "$mode" = test ] && ! command -v npm >/dev/null && wanted+=(npm)

# The browser test's Playwright, as the lock file pins it (no browser of its own is fetched).
web_test_modules() {
  [ "$mode" = test ] || return 0
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  [ -f "$dir/node_modules/playwright-core/package.json" ] && return 0
  echo "Installing the browser test's Playwright (npm ci in tests/web)"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
}

# A package named without an architecture must be there for this machine's own (or be
# "all"): wine32:i386 brings i386 copies of libraries such as libsdl2-2.0-0, which the
# x86-64 tests cannot load.
native=$(dpkg --print-architecture)
installed() {
  local arch=${1#*:}
  [ "$arch" = "$1" ] && arch=$native
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev} ${Architecture}\n' "$1" 2>/dev/null) || return 1
  grep -Eq "^ii +($arch|all)\$" <<<"$status"
}
# An entry is there when one of its names is (@clang@: the installed clang's runtime).
missing=()
while IFS= read -r entry; do
  IFS='|' read -ra alts <<<"$entry"
  there=0
  for p in "${alts[@]}"; do installed "$p" && there=1 && break; done
  [ $there -eq 1 ] || missing+=("$entry")
done < <(apt_expand -- "${wanted[@]}")
if [ ${#missing[@]} -eq 0 ]; then
  web_test_modules
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -q i386; then
    $SUDO dpkg --add-architecture i386
  fi
done
$SUDO apt-get update -qq
if ! chosen=$(apt_choose -- "${missing[@]}"); then
  echo "install-deps: nothing installed; the packages above are needed for '$mode'" >&2
  exit 1
fi
mapfile -t chosen <<<"$chosen"
echo "Installing: ${chosen[*]}"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${chosen[@]}" >/dev/null
web_test_modules
