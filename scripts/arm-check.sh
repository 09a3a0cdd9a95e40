#!/bin/bash
# The handheld build on the handheld's processor: actgame_gp2x and the headless runner on the
# handheld build's rules (runner_gp2x), cross-built for ARMv5TE with soft float (Debian armel)
# and run under qemu as an ARM926, where char is unsigned and misaligned words are not free.
# Every bundled solution (stages/<set>/<n>.replay) is played by the ARM runner and by the
# x86-64 runner of build/; every outcome (cleared, frames, jumps, clock, rooms) and the picture
# of each stage's last frame must be equal. Then the ARM actgame_gp2x must start and run its
# scenes headless for a few seconds.
# usage: arm-check.sh        (after cmake --build build; needs g++-arm-linux-gnueabi,
#                             qemu-user-static, python3, and Debian's mirror the first time)
#   The sysroot of armel packages is made once with a private apt state (apt-get download,
#   dpkg-deb -x) and kept in build-arm/sysroot; ACTGAME_ARM_BUILD names another folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arm="${ACTGAME_ARM_BUILD:-$root/build-arm}"
sysroot="$arm/sysroot"
host="$root/build"
runner="$host/tools/runner/runner"
replayc="$host/tools/stagec/replayc"
game="$host/game"
qemu=(qemu-arm-static -cpu arm926 -L "$sysroot")
# shellcheck source=apt-names.sh
. "$root/scripts/apt-names.sh"

for tool in arm-linux-gnueabi-g++ qemu-arm-static python3 dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "arm-check: $tool is missing" >&2; exit 2; }
done
for f in "$runner" "$replayc" "$game/image"; do
  [ -e "$f" ] || { echo "arm-check: $f is missing: run cmake --build build first" >&2; exit 2; }
done

# ---- The sysroot: SDL, SDL_mixer, libpng, the C and C++ runtime and everything they load,
# from the armel packages of the mirror this machine uses.
make_sysroot() {
  [ -f "$sysroot/.complete" ] && return 0
  local apt="$arm/apt"
  rm -rf "$sysroot" "$apt"
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$sysroot"
  : >"$apt/status"
  local opts=(-o "Dir::State=$apt/state" -o "Dir::State::Status=$apt/status"
              -o "Dir::Cache=$apt/cache" -o APT::Architecture=armel -o APT::Architectures::=armel
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" -qq update || return 1
  # The runtime libraries: the closure of the libraries' dependencies (the first of each
  # alternative); the development packages only for their headers, links and .pc files. The
  # names are the release's own (Debian 13 renamed libpng16-16 to libpng16-16t64).
  local runtime dev pkgs
  runtime=$(apt_choose "${opts[@]}" -- libsdl1.2debian libsdl-mixer1.2 \
    "libpng16-16t64|libpng16-16" zlib1g libstdc++6 libgcc-s1 libc6) || return 1
  dev=$(apt_choose "${opts[@]}" -- libsdl1.2-dev libsdl-mixer1.2-dev libpng-dev zlib1g-dev) ||
    return 1
  pkgs=$(ARM_RUNTIME="$runtime" ARM_DEV="$dev" python3 - "${opts[@]}" <<'EOF'
import os, subprocess, sys
opts = sys.argv[1:]
# One apt-cache call per round of the walk: each call reads the whole package cache.
def depends(names):
    out = subprocess.run(["apt-cache", *opts, "show", "--no-all-versions", *names],
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if line.startswith(("Depends:", "Pre-Depends:")):
            for d in line.split(":", 1)[1].split(","):
                yield d.split("|")[0].split()[0].split(":")[0]
todo = set(os.environ["ARM_RUNTIME"].split())
seen = set()
while todo:
    seen |= todo
    todo = {d for d in depends(sorted(todo)) if d.startswith("lib") or d == "zlib1g"} - seen
print(" ".join(sorted(seen) + os.environ["ARM_DEV"].split()))
EOF
  ) || return 1
  # shellcheck disable=SC2086
  if ! (cd "$apt/cache/archives" && apt-get "${opts[@]}" -qq download $pkgs) >"$arm/download.log" 2>&1; then
    cat "$arm/download.log" >&2
    # The lists name them but the mirror has not got them (a partial mirror or cache): nothing
    # here is wrong, but the check cannot run on this machine.
    local lacking
    lacking=$(apt_unserved "$arm/download.log" | tr '\n' ' ')
    if [ -n "$lacking" ]; then
      SKIPPED="the mirror does not serve these armel packages of its lists: ${lacking% }"
      return 3
    fi
    return 1
  fi
  for deb in "$apt/cache/archives"/*.deb; do dpkg-deb -x "$deb" "$sysroot" || return 1; done
  echo "$pkgs" >"$sysroot/.complete"
  rm -rf "$apt"
}

start=$(date +%s)
echo "---- armel sysroot"
SKIPPED=""
make_sysroot
case $? in
  0) ;;
  3) echo "arm-check: skipped, $SKIPPED"; exit 0 ;;
  *) echo "arm-check: the armel sysroot could not be made" >&2; exit 2 ;;
esac

echo "---- cross build (ARMv5TE, soft float)"
cmake -S "$root" -B "$arm/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/armel.cmake" \
    -DACTGAME_ARM_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACTGAME_TESTS=OFF \
    "-DACTGAME_SKIP=tools/assetgen;tools/stagec" -DACTGAME_GAME_DIR="$arm/build/game" \
    >"$arm/configure.log" 2>&1 || { tail -20 "$arm/configure.log"; exit 1; }
cmake --build "$arm/build" -j"$(nproc)" --target actgame_gp2x runner_gp2x >"$arm/build.log" 2>&1 ||
  { grep -E -m20 'error|Error' "$arm/build.log"; exit 1; }
# ARM code for the soft-float ABI, as the handheld runs it.
arm-linux-gnueabi-readelf -h "$arm/build/tools/runner/runner_gp2x" |
  grep 'soft-float ABI' >/dev/null || { echo "arm-check: the runner is no soft-float ARM program" >&2; exit 1; }
built=$(date +%s)

echo "---- every solution on x86-64 and on the ARM926"
# shellcheck source=solutions.sh
. "$root/scripts/solutions.sh"
work="$arm/check"
stages=$(solutions_lists "$work") || exit 1
"$runner" --data "$game" --batch "$work/a.list" >"$work/a.txt" 2>"$work/a.err"
timeout 900 "${qemu[@]}" "$arm/build/tools/runner/runner_gp2x" --data "$game" \
    --batch "$work/b.list" >"$work/b.txt" 2>"$work/b.err"
failed=0
solutions_compare "$work" "$stages" x86-64 ARM || { cat "$work/b.err"; failed=1; }
played=$(date +%s)

echo "---- actgame_gp2x on the ARM926"
dir="$work/game"
mkdir -p "$dir/save" "$dir/config" "$dir/replay/0" "$dir/replay/1" "$dir/replay/2"
for sub in image sound data; do ln -sfn "$game/$sub" "$dir/$sub"; done
# Without its buttons the handheld build has no way to quit (and SDL turns signals into quit
# events it ignores): still running when it is killed at the bound is a good start.
(cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 8 "${qemu[@]}" \
    "$arm/build/game/actgame_gp2x" >"$work/game.log" 2>&1) 2>/dev/null
rc=$?
if [ $rc -ne 137 ]; then
  echo "actgame_gp2x ended with status $rc within 8 s:"; cat "$work/game.log"; failed=1
fi

echo "arm-check: sysroot and build $((built - start)) s, plays $((played - built)) s"
[ $failed -eq 0 ] && echo "arm-check: ARM and x86-64 agree" || echo "arm-check: FAILED"
exit $failed
