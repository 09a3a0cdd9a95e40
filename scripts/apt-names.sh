# shellcheck shell=bash
# Debian package names that differ between releases, chosen by what the release's package lists
# hold (sourced by install-deps.sh and arm-check.sh, which keep one list each). An entry of a list
# is a name, or alternatives "new|old" tried in that order (the 64-bit time renames of Debian 13:
# libpng16-16t64|libpng16-16), and "@clang@" in a name stands for the major version of the
# release's clang (libclang-rt-@clang@-dev: the clang runtime of clang 14 on Debian 12, of clang
# 19 on Debian 13).

# The release, for messages: "Debian GNU/Linux 13 (trixie)".
apt_release() {
  (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-this release}") || echo "this release"
}

# apt_clang_major APT_OPTION...: the major version of the installed clang, else of the clang the
# package lists offer (read from the clang package's dependency on clang-N); empty when neither.
apt_clang_major() {
  local deps
  if [ "$(dpkg-query -W -f='${db:Status-Abbrev}' clang 2>/dev/null)" = "ii " ]; then
    deps=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null)
  else
    deps=$(apt-cache "$@" show --no-all-versions clang 2>/dev/null | sed -n 's/^Depends: //p')
  fi
  sed -n 's/.*\bclang-\([0-9][0-9]*\)\b.*/\1/p' <<<"$deps" | head -1
}

# apt_expand APT_OPTION... -- ENTRY...: the entries with @clang@ replaced, one a line. An entry
# that needs the clang version when none is known is printed as it is (it then matches no
# package).
apt_expand() {
  local opts=() major="" e
  while [ $# -gt 0 ] && [ "$1" != -- ]; do opts+=("$1"); shift; done
  shift
  for e in "$@"; do
    if [[ $e == *@clang@* ]] && [ -z "$major" ]; then
      major=$(apt_clang_major "${opts[@]}")
    fi
    [ -n "$major" ] && e=${e//@clang@/$major}
    printf '%s\n' "$e"
  done
}

# apt_choose APT_OPTION... -- ENTRY...: for every entry the first alternative that has a version
# to install (apt-cache policy: a candidate; a name only provided by another package has none),
# one a line, in the order of the entries. An entry with none is named on standard error with
# what was tried, and the status is then 1 (the others are still printed).
apt_choose() {
  local opts=() entries e alt chosen status=0
  while [ $# -gt 0 ] && [ "$1" != -- ]; do opts+=("$1"); shift; done
  shift
  mapfile -t entries < <(apt_expand "${opts[@]}" -- "$@")
  local -A candidate=()
  # One policy call for every name: each call reads the whole package cache.
  while IFS= read -r alt; do
    [ -n "$alt" ] && candidate[$alt]=1
  done < <(tr '|' '\n' <<<"$(printf '%s\n' "${entries[@]}")" | sort -u |
    xargs -r apt-cache "${opts[@]}" policy 2>/dev/null |
    awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
         /^  Candidate:/ && $2 != "(none)" { print name }')
  for e in "${entries[@]}"; do
    chosen=""
    IFS='|' read -ra alts <<<"$e"
    for alt in "${alts[@]}"; do
      if [ -n "${candidate[$alt]:-}" ]; then chosen=$alt; break; fi
    done
    if [ -n "$chosen" ]; then
      printf '%s\n' "$chosen"
    else
      if [[ $e == *@clang@* ]]; then
        echo "$(apt_release) has no clang package, so no clang runtime ($e) can be chosen" >&2
      else
        echo "$(apt_release) has no package ${e//|/ or } (none of its package lists holds it)" >&2
      fi
      status=1
    fi
  done
  return $status
}

# apt_unserved LOG: the packages (NAME_VERSION) that an apt-get download LOG says the mirror
# answered "404 Not Found" for although its lists name them, one a line; nothing when the log
# holds any other error (which is then a real failure).
apt_unserved() {
  grep '^E: ' "$1" | grep -v ' 404 ' | grep -q . && return 0
  sed -n 's|^E: Failed to fetch .*/\([^/_]*_[^/_]*\)_[a-z0-9]*\.deb  404 .*|\1|p' "$1" |
    sed 's/%2[bB]/+/g; s/%7[eE]/~/g; s/%3[aA]/:/g'
}
