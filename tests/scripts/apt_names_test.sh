#!/bin/bash
# The package-name resolver of the install step and the ARM sysroot (scripts/apt-names.sh)
# against stand-ins for apt-cache and dpkg-query that hold the lists of a release: alternatives
# taken in order by which one has a version to install (a name only provided by another package
# has none), the clang runtime of the installed clang or else of the release's, a missing name
# said with what was tried, and the packages a download log says the mirror did not serve.
# usage: apt_names_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  if [ "$1" = "$2" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $3: got '$1', expected '$2'"
  fi
}

# The stand-ins read the release from files: $work/candidates ("NAME VERSION", VERSION "(none)"
# for a name only provided by another package), $work/clang-lists (the Depends of the lists'
# clang) and $work/clang-installed (the installed clang's Depends; absent: not installed).
# apt-cache's arguments are logged in $work/apt-cache.log.
mkdir -p "$work/bin"
cat >"$work/bin/apt-cache" <<'STUB'
#!/bin/bash
echo "$*" >>"$STUB_DIR/apt-cache.log"
while [ "${1:-}" = -o ]; do shift 2; done
case "$1" in
  policy)
    shift
    for name in "$@"; do
      version=$(awk -v n="$name" '$1 == n { print $2 }' "$STUB_DIR/candidates")
      [ -n "$version" ] || continue
      printf '%s:\n  Installed: (none)\n  Candidate: %s\n  Version table:\n' "$name" "$version"
    done ;;
  show)
    [ "$3" = clang ] && [ -s "$STUB_DIR/clang-lists" ] && echo "Depends: $(cat "$STUB_DIR/clang-lists")" ;;
esac
exit 0
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
[ -f "$STUB_DIR/clang-installed" ] && [ "${*: -1}" = clang ] || exit 1
case "$2" in
  *Status*) printf 'ii ' ;;
  *Depends*) cat "$STUB_DIR/clang-installed" ;;
esac
STUB
chmod +x "$work/bin/apt-cache" "$work/bin/dpkg-query"
export PATH="$work/bin:$PATH" STUB_DIR="$work"
# shellcheck source=../../scripts/apt-names.sh
. "$here/../../scripts/apt-names.sh"

# choose CANDIDATES CLANG_LISTS CLANG_INSTALLED ENTRY...: what apt_choose prints (one line, the
# names separated by spaces), then "| status N", then what it said on standard error.
choose() {
  printf '%s\n' $1 | paste -d' ' - - >"$work/candidates"
  printf '%s' "$2" >"$work/clang-lists"
  rm -f "$work/clang-installed"
  [ -z "$3" ] || printf '%s' "$3" >"$work/clang-installed"
  shift 3
  local out rc
  out=$(apt_choose -- "$@" 2>"$work/err")
  rc=$?
  echo "$(echo $out) | status $rc$(sed 's/^/ | /' "$work/err" | tr -d '\n')"
}

debian12="libpng16-16 1.6.39-2 libclang-rt-14-dev 1:14.0.6 libclang-rt-19-dev (none) wine32:i386 8.0"
debian13="libpng16-16 (none) libpng16-16t64 1.6.48-1 libclang-rt-19-dev 1:19.1.7 libclang-rt-14-dev 1:14.0.6 zlib1g 1:1.3"
# candidates; clang of the lists; installed clang; entry; wanted; what it shows
cases=(
  "$debian13;clang-19 (>= 19~);;libpng16-16t64|libpng16-16;libpng16-16t64 | status 0;the new name first"
  "$debian12;clang-14 (>= 14~);;libpng16-16t64|libpng16-16;libpng16-16 | status 0;the old name where the new one is missing"
  "$debian13;clang-19 (>= 19~);;libpng16-16|libpng16-16t64;libpng16-16t64 | status 0;a name only provided by another is passed over"
  "$debian13;clang-19 (>= 19~);;libclang-rt-@clang@-dev;libclang-rt-19-dev | status 0;the runtime of the release's clang"
  "$debian13;clang-19 (>= 19~);clang-14 (>= 14~);libclang-rt-@clang@-dev;libclang-rt-14-dev | status 0;the runtime of the installed clang"
  "$debian12;clang-14 (>= 14~);;wine32:i386;wine32:i386 | status 0;a name with its architecture"
)
for c in "${cases[@]}"; do
  IFS=';' read -r cand lists inst entry want what <<<"$c"
  check "$(choose "$cand" "$lists" "$inst" "$entry")" "$want" "$what"
done

# A name the release lacks is said with what was tried; the others are still chosen, in order.
release=$(apt_release)
check "$(choose "$debian13" "clang-19" "" zlib1g "libfoo2t64|libfoo2" libpng16-16t64)" \
  "zlib1g libpng16-16t64 | status 1 | $release has no package libfoo2t64 or libfoo2 (none of its package lists holds it)" \
  "a missing package is named and fails"
check "$(choose "$debian13" "" "" "libclang-rt-@clang@-dev")" \
  " | status 1 | $release has no clang package, so no clang runtime (libclang-rt-@clang@-dev) can be chosen" \
  "no clang at all"

# The apt options (the ARM sysroot's private state) reach apt-cache.
: >"$work/apt-cache.log"
apt_choose -o Dir::State=/x -o APT::Architecture=armel -- libpng16-16t64 >/dev/null 2>&1
check "$(head -1 "$work/apt-cache.log")" "-o Dir::State=/x -o APT::Architecture=armel policy libpng16-16t64" \
  "the apt options are passed on"

# The download log: 404s name the packages (URL-decoded); any other error names none.
cat >"$work/download.log" <<'LOG'
E: Failed to fetch http://deb.debian.org/debian/pool/main/g/glibc/libc6_2.41-12%2bdeb13u5_armel.deb  404  Not Found [IP: 192.0.2.1 80]
E: Failed to fetch http://deb.debian.org/debian/pool/main/p/pcre2/libpcre2-8-0_10.46-1%7edeb13u3_armel.deb  404  Not Found [IP: 192.0.2.1 80]
E: Failed to fetch http://deb.debian.org/debian/pool/main/x/xz/liblzma5_5.8.1-1%2b%3a1_armel.deb  404  Not Found [IP: 192.0.2.1 80]
LOG
check "$(apt_unserved "$work/download.log" | tr '\n' ' ')" \
  "libc6_2.41-12+deb13u5 libpcre2-8-0_10.46-1~deb13u3 liblzma5_5.8.1-1+:1 " "the packages the mirror did not serve"
echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/z/zlib/zlib1g_1.3_armel.deb  Connection failed [IP: 192.0.2.1 80]" \
  >>"$work/download.log"
check "$(apt_unserved "$work/download.log")" "" "another download error is no unserved package"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
