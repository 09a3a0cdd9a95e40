#!/bin/bash
# Puts sdl12-compat, the SDL 1.2 over SDL 2 that Debian's newer releases ship as their SDL 1.2,
# into DIR for the end-to-end tests that run the game against it: DIR/lib links to the folder
# holding libSDL-1.2.so.0. Where the system's SDL 1.2 is already the compat (Debian 13), that is
# the system's own folder. Else the library packages are downloaded (not installed: the compat's
# development package conflicts with the classic SDL's) and unpacked. Done once; a later call
# finds it in place. A failed download is a failure: the tests against it cannot run.
# usage: fetch_sdl12_compat.sh DIR
set -uo pipefail
dir=$(realpath -m "$1")
lib="$dir/lib"
[ -e "$lib/libSDL-1.2.so.0" ] && exit 0
# The compat names its own settings (SDL12COMPAT_...) in the library; classic SDL has none.
system=$(ldconfig -p | sed -n 's/^[[:space:]]*libSDL-1\.2\.so\.0 (libc6,x86-64) => //p' | head -1)
if [ -n "$system" ] && grep -q SDL12COMPAT_ "$(realpath "$system")"; then
  rm -rf "$dir"
  mkdir -p "$dir"
  ln -s "$(dirname "$(realpath "$system")")" "$lib"
  echo "the system's SDL 1.2 is sdl12-compat: $lib is $(readlink "$lib")"
  exit 0
fi
# Read the whole list: grep -q would stop early, and ldconfig's broken pipe would then fail
# the pipeline under pipefail although the library is there.
if ! ldconfig -p | grep 'libSDL2-2.0.so.0 ' >/dev/null; then
  echo "libsdl2-2.0-0 is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! (cd "$tmp" && apt-get download -q libsdl1.2-compat libsdl1.2-compat-shim) >"$tmp/log" 2>&1; then
  cat "$tmp/log" >&2
  echo "the sdl12-compat packages could not be downloaded (apt-get download)" >&2
  exit 1
fi
rm -rf "$dir"
mkdir -p "$dir/root"
for deb in "$tmp"/*.deb; do dpkg-deb -x "$deb" "$dir/root" || exit 1; done
so=$(find "$dir/root" -path '*sdl12-compat/libSDL-1.2.so.0' | head -1)
[ -n "$so" ] && [ -e "$so" ] || { echo "no libSDL-1.2.so.0 in the packages" >&2; exit 1; }
ln -s "$(dirname "$so")" "$lib"
echo "sdl12-compat in $lib"
