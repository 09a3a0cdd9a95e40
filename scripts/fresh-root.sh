#!/bin/bash
# The README's two commands as a new user meets them on a fresh Debian: makes a minimal root of
# the release (debootstrap --variant=minbase, from this machine's Debian mirror), clones the
# project into it from the repository this script is in (its committed HEAD) and runs there, as
# root in a chroot:
#   1. ./scripts/play.sh: it must install, build and open the game's window. The window goes to
#      an X server of this machine's (a private Xvfb of 1920 x 1080, its socket bound into the
#      root); it must appear within the bound, be 1280 x 960 and show a picture, and Escape must
#      end the game with status 0.
#   2. ./scripts/test.sh, bounded.
# Ends with a summary: each command's time and outcome, and the test command's own summary.
# A long-form check, run by hand and before a release; not a step of the test command. It takes
# what the machine gives it: pin it to the cores to measure on (taskset -c 0,1 ...).
# usage: scripts/fresh-root.sh bookworm|trixie [DIR]
#   DIR (default /var/tmp/vok-fresh-RELEASE) is made anew; it is left in place afterwards (with
#   the commands' logs in DIR/root/logs) and removed by the next run on it.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

release=${1:-}
case "$release" in
  bookworm | trixie) ;;
  *) echo "usage: $0 bookworm|trixie [DIR]" >&2; exit 2 ;;
esac
dir=$(realpath -m "${2:-/var/tmp/vok-fresh-$release}")
[ "$(id -u)" -eq 0 ] || { echo "fresh-root: needs root (debootstrap, chroot, mounts)" >&2; exit 2; }
marker="$dir/.vok-fresh-root"

# The first Debian archive of this machine's apt sources (one-line or deb822 form).
mirror() {
  local url
  url=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
      2>/dev/null | sed -n -E 's|^(deb[[:space:]]+(\[[^]]*\][[:space:]]+)?\|URIs:[[:space:]]*)([a-z]+://[^[:space:]]*/debian)/?([[:space:]].*)?$|\3|p' |
    head -1)
  echo "${url:-http://deb.debian.org/debian}"
}

# ---- Tools of this machine's.
need=()
command -v debootstrap >/dev/null || need+=(debootstrap)
command -v git >/dev/null || need+=(git)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwininfo >/dev/null || need+=(x11-utils)
command -v import >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  echo "fresh-root: installing ${need[*]} on this machine"
  apt-get -o DPkg::Lock::Timeout=900 update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${need[@]}" \
      >/dev/null || { echo "fresh-root: cannot install ${need[*]}" >&2; exit 2; }
fi
commit=$(git -C "$repo" rev-parse HEAD) || { echo "fresh-root: $repo is no git repository" >&2; exit 2; }

summary=()
failed=0
note() { summary+=("$*"); echo "fresh-root: $*"; }

# ---- Mounts and processes of the root; all undone at the end.
mounted() { awk -v d="$1" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/mounts; }
# Processes still running inside the root (the game, a wine server, an X server of the tests):
# all started by this script.
stop_processes() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$dir" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  sleep 0.5
}
stop_root() {
  stop_processes
  local m
  for m in $(mounted "$dir" | sort -r); do umount -l "$m" 2>/dev/null; done
}
XVFB_PID=""
cleanup() {
  stop_root
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- 1. A minimal root, made anew.
if [ -e "$dir" ]; then
  if [ ! -e "$marker" ] && [ -n "$(ls -A "$dir" 2>/dev/null)" ]; then
    echo "fresh-root: $dir exists and was not made by this script: not removing it" >&2
    exit 2
  fi
  stop_root
  if [ -n "$(mounted "$dir")" ]; then
    echo "fresh-root: $dir still has mounts: $(mounted "$dir" | tr '\n' ' ')" >&2
    exit 2
  fi
  rm -rf "$dir"
fi
mkdir -p "$dir" && : >"$marker"
start=$SECONDS
url=$(mirror)
echo "fresh-root: debootstrap --variant=minbase $release $dir $url"
if ! debootstrap --variant=minbase "$release" "$dir" "$url" >"$dir.debootstrap.log" 2>&1; then
  tail -20 "$dir.debootstrap.log"
  echo "fresh-root: debootstrap failed (see $dir.debootstrap.log)" >&2
  exit 1
fi
: >"$marker"
mv "$dir.debootstrap.log" "$dir/debootstrap.log"
. "$dir/etc/os-release"
name=$PRETTY_NAME
note "ok     minimal root of $name by debootstrap ($((SECONDS - start)) s)"

mount -t proc proc "$dir/proc" &&
  mount --rbind /sys "$dir/sys" && mount --make-rslave "$dir/sys" &&
  mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev" ||
  { echo "fresh-root: cannot mount proc, sys and dev in the root" >&2; exit 1; }
cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null

git clone -q --no-local "$repo" "$dir/root/vok" && git -C "$dir/root/vok" checkout -q --detach "$commit" ||
  { echo "fresh-root: cannot clone $repo" >&2; exit 1; }
logs="$dir/root/logs"
mkdir -p "$logs"
echo "fresh-root: the project at ${commit:0:12} in $dir/root/vok"

# A root shell's plain environment in the root; the commands run in the clone.
in_root=(chroot "$dir" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8
         PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)

# ---- 2. ./scripts/play.sh under a private X server whose socket is bound into the root.
fd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fd" >"$logs/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$fd" ] && break; sleep 0.05; done
n=$(head -1 "$fd")
rm -f "$fd"
[ -n "$n" ] || { echo "fresh-root: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"
mkdir -p "$dir/tmp/.X11-unix" && chmod 1777 "$dir/tmp/.X11-unix" && : >"$dir/tmp/.X11-unix/X$n" &&
  mount --bind "/tmp/.X11-unix/X$n" "$dir/tmp/.X11-unix/X$n" ||
  { echo "fresh-root: cannot bind the X server's socket into the root" >&2; exit 1; }

start=$SECONDS
("${in_root[@]}" DISPLAY="$DISPLAY" bash -c 'cd /root/vok && exec ./scripts/play.sh' \
  >"$logs/play.log" 2>&1) &
play=$!
win=""
bound=3600 # seconds for the install, the build and the start
while kill -0 "$play" 2>/dev/null && [ $((SECONDS - start)) -lt $bound ]; do
  win=$(xdotool search --onlyvisible --name '^vok$' 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 1
done
took=$((SECONDS - start))
if [ -z "$win" ]; then
  failed=1
  if kill -0 "$play" 2>/dev/null; then
    note "FAILED ./scripts/play.sh: no window within $bound s (see $logs/play.log)"
  else
    wait "$play"
    note "FAILED ./scripts/play.sh: ended with status $? after $took s and no window (see $logs/play.log)"
  fi
  tail -15 "$logs/play.log" | sed 's/^/         /'
else
  problems=()
  sleep 2 # the logo's first frames
  size=$(xwininfo -id "$win" | awk '$1 == "Width:" {w = $2} $1 == "Height:" {h = $2} END {print w "x" h}')
  [ "$size" = 1280x960 ] || problems+=("the window is $size, not 1280x960")
  import -window "$win" "$logs/play-window.png" 2>/dev/null
  colours=$(convert "$logs/play-window.png" -format '%k' info: 2>/dev/null)
  [ "${colours:-0}" -gt 1 ] || problems+=("the window shows no picture ($logs/play-window.png)")
  xdotool keydown --window "$win" Escape sleep 0.1 keyup --window "$win" Escape 2>/dev/null
  for _ in $(seq 100); do kill -0 "$play" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$play" 2>/dev/null; then
    problems+=("Escape did not end the game")
  else
    wait "$play"
    rc=$?
    [ $rc -eq 0 ] || problems+=("the game ended with status $rc")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    note "ok     ./scripts/play.sh: installed, built and opened its $size window in $took s; Escape quit"
  else
    failed=1
    note "FAILED ./scripts/play.sh (window after $took s): ${problems[*]}"
  fi
fi
stop_processes
umount "$dir/tmp/.X11-unix/X$n" 2>/dev/null
kill "$XVFB_PID" 2>/dev/null
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
unset DISPLAY

# ---- 3. ./scripts/test.sh, as from a terminal without a display.
start=$SECONDS
timeout -k 30 7200 "${in_root[@]}" bash -c 'cd /root/vok && exec ./scripts/test.sh' \
  >"$logs/test.log" 2>&1
rc=$?
took=$((SECONDS - start))
if [ $rc -eq 0 ]; then
  note "ok     ./scripts/test.sh in $((took / 60)) min $((took % 60)) s"
else
  failed=1
  note "FAILED ./scripts/test.sh: status $rc after $((took / 60)) min $((took % 60)) s (see $logs/test.log)"
fi
# The test command's own summary, indented.
while IFS= read -r l; do summary+=("         $l"); done < <(sed -n '/^==== summary$/,$p' "$logs/test.log" | sed 1d)

echo "==== fresh-root summary: $name, commit ${commit:0:12}, $(nproc) cores"
printf '%s\n' "${summary[@]}"
exit $failed
