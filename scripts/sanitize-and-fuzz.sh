#!/bin/bash
# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, built with char unsigned
# (every solution's outcome and last frame must equal the normal build's), then a bounded run of
# every fuzz target (libFuzzer, the parse and the play target of each file the game reads) on
# its kept crash inputs, the committed corpus and the seeds packed from the bundled stages,
# saves and replays.
# usage: sanitize-and-fuzz.sh [SECONDS_PER_FUZZ_TARGET]        (default 15, or ACTGAME_FUZZ_SECONDS)
#   ACTGAME_FUZZ_ONLY=1      skip the sanitizer build of the test suite
#   ACTGAME_FUZZ_CORPUS=keep grow build-fuzz/corpus/<target> across runs (for long runs; the
#                            default is a fresh corpus per run, so that the bound holds)
# A crash leaves its input in build-fuzz/artifacts/; once fixed, keep it as
# fuzz/regressions/<target>/<what-it-was> (the robustness tests replay that directory).
# scripts/fuzz-long.sh runs the targets for hours and refreshes the committed corpus.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
seconds=${1:-${ACTGAME_FUZZ_SECONDS:-15}}
failed=0

if [ "${ACTGAME_FUZZ_ONLY:-0}" != 1 ]; then
  echo "---- sanitizer build of the test suite"
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # With char unsigned, as on the handheld's ARM: a char used as a number shows here.
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACTGAME_SANITIZE=ON \
        -DCMAKE_C_FLAGS=-funsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char \
        "-DACTGAME_SKIP=tests/e2e;tests/install;bench" >/dev/null || exit 1
  cmake --build "$root/build-asan" -j"$jobs" >/dev/null || { echo "sanitizer build failed"; exit 1; }
  # shellcheck source=ctest-retry.sh
  . "$root/scripts/ctest-retry.sh"
  ctest_once_more "$root/build-asan" 600 -E 'plugin_host' || failed=1

  echo "---- unsigned char: every solution as the normal build plays it"
  if [ -x "$root/build/tools/runner/runner" ] && [ -x "$root/build-asan/tools/runner/runner" ]; then
    # shellcheck source=solutions.sh
    . "$root/scripts/solutions.sh"
    work="$root/build-asan/solutions"
    if count=$(solutions_lists "$work"); then
      "$root/build/tools/runner/runner" --data "$root/build/game" --batch "$work/a.list" >"$work/a.txt"
      "$root/build-asan/tools/runner/runner" --data "$root/build/game" --batch "$work/b.list" \
          >"$work/b.txt" 2>"$work/b.err"
      solutions_compare "$work" "$count" "signed char" "unsigned char" || { cat "$work/b.err"; failed=1; }
    else
      failed=1
    fi
  else
    echo "no runner in build/ or build-asan/"; failed=1
  fi
fi

if ! command -v clang++ >/dev/null; then
  echo "---- fuzz targets: FAILED, clang++ is not installed"
  exit 1
fi

echo "---- fuzz targets (${seconds}s each, $jobs at a time)"
# shellcheck source=fuzz-common.sh
. "$root/scripts/fuzz-common.sh"
fuzz_build "$jobs" || { echo "fuzz build failed"; exit 1; }
mkdir -p "$fuzz/artifacts" "$fuzz/logs"

# One target: its kept inputs first (each must run clean), then a bounded run that starts from
# the committed corpus, the packed seeds and the kept inputs. Prints one line; 1 on a failure.
run_target() {
  local name=$1 exe="$fuzz/fuzz/$1" log="$fuzz/logs/$1.log" corpus
  local -a kept start
  mapfile -t kept < <(fuzz_kept_dirs "$name")
  for d in "${kept[@]}"; do
    if ! "$exe" -detect_leaks=0 "$d"/* >"$fuzz/logs/$name.regressions.log" 2>&1; then
      echo "$name: a kept input of $d fails"; tail -30 "$fuzz/logs/$name.regressions.log"; return 1
    fi
  done
  if [ "${ACTGAME_FUZZ_CORPUS:-}" = keep ]; then
    corpus="$fuzz/corpus/$name"
    mkdir -p "$corpus"
  else
    corpus=$(mktemp -d "$fuzz/corpus-$name.XXXXXX")
  fi
  mapfile -t start < <(fuzz_start_dirs "$name")
  local rc=0
  # shellcheck disable=SC2046
  if "$exe" "${FUZZ_FLAGS[@]}" $(fuzz_target_flags "$name") -max_total_time="$seconds" \
      -max_len="$(fuzz_max_len "$name")" \
      -artifact_prefix="$fuzz/artifacts/$name-" "$corpus" "${start[@]}" >"$log" 2>&1; then
    local runs cov
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
    echo "$name: ok (${runs:-?} inputs in ${seconds}s, ${cov:-no coverage line})"
  else
    echo "$name: FAILED (log $log, input in $fuzz/artifacts/)"; grep -E -m3 'fuzz:|ERROR|SUMMARY' "$log"
    rc=1
  fi
  [ "${ACTGAME_FUZZ_CORPUS:-}" = keep ] || rm -rf "$corpus"
  return $rc
}

# The targets run $jobs at a time; each prints its line when it ends.
running=0
for name in "${FUZZ_TARGETS[@]}"; do
  run_target "$name" >"$fuzz/logs/$name.result" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
for name in "${FUZZ_TARGETS[@]}"; do
  cat "$fuzz/logs/$name.result"
  grep -q ": ok (" "$fuzz/logs/$name.result" || failed=1
done
exit $failed
