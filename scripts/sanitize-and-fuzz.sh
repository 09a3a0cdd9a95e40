#!/bin/bash
# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, then a bounded run of
# every fuzz target (libFuzzer) on its kept crash inputs and the seeds packed from the bundled
# stages, saves and replays.
# usage: sanitize-and-fuzz.sh [SECONDS_PER_FUZZ_TARGET]        (default 15, or ACTGAME_FUZZ_SECONDS)
#   ACTGAME_FUZZ_ONLY=1      skip the sanitizer build of the test suite
#   ACTGAME_FUZZ_CORPUS=keep grow build-fuzz/corpus/<target> across runs (for long runs; the
#                            default is a fresh corpus per run, so that the bound holds)
# A crash leaves its input in build-fuzz/artifacts/; once fixed, keep it as
# fuzz/regressions/<target>/<what-it-was> (the robustness tests replay that directory).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
seconds=${1:-${ACTGAME_FUZZ_SECONDS:-15}}
failed=0

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

if [ "${ACTGAME_FUZZ_ONLY:-0}" != 1 ]; then
  echo "---- sanitizer build of the test suite"
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACTGAME_SANITIZE=ON \
        "-DACTGAME_SKIP=tests/e2e;tests/install;bench" >/dev/null || exit 1
  cmake --build "$root/build-asan" -j"$jobs" >/dev/null || { echo "sanitizer build failed"; exit 1; }
  (cd "$root/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 600 -E 'plugin_host') || failed=1
fi

if ! command -v clang++ >/dev/null; then
  echo "---- fuzz targets: no clang++, skipped"
  exit $failed
fi

echo "---- fuzz targets (${seconds}s each)"
fuzz="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DACTGAME_FUZZ=ON -DACTGAME_TESTS=OFF "-DACTGAME_SKIP=tools/assetgen;tools/stagec;tools/runner" \
    "-DACTGAME_FUZZ_GAME_DIR=$root/build/game" >/dev/null || exit 1
# Only the targets (not the programs or the handheld library): the build stays short.
targets=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  t=$(basename "$src" .cpp)
  [ "$t" = fuzz_common ] || targets+=("$t")
done
cmake --build "$fuzz" -j"$jobs" --target "${targets[@]}" >/dev/null || { echo "fuzz build failed"; exit 1; }

# Seeds from the bundled content of the normal build (pictures, data, stage solutions).
seeds="$root/build/fuzz-seeds"
replayc="$root/build/tools/stagec/replayc"
if ! command -v python3 >/dev/null; then
  echo "no python3 for the seed maker: fuzzing without seeds"
elif [ -d "$root/build/game/data" ] && [ -x "$replayc" ]; then
  python3 "$root/fuzz/make_seeds.py" --game "$root/build/game" --stages "$root/stages" \
      --replayc "$replayc" --out "$seeds" >/dev/null || { echo "seed maker failed"; failed=1; }
else
  echo "no normal build with its game directory: fuzzing without seeds or pictures"
fi
export ACTGAME_FUZZ_GAME_DIR="$root/build/game"

# The largest input each target reads whole (its chunks at their limits).
max_len() {
  case "$1" in
    fuzz_room) echo 25100 ;;
    fuzz_config | fuzz_worksave) echo 8300 ;;
    fuzz_replay) echo 145100 ;;
    *) echo 10000 ;;
  esac
}

mkdir -p "$fuzz/artifacts" "$fuzz/logs"
for name in "${targets[@]}"; do
  exe="$fuzz/fuzz/$name"
  kept="$root/fuzz/regressions/$name"
  # Kept crash inputs first: each must run clean.
  if [ -d "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
    if ! "$exe" "$kept"/* >"$fuzz/logs/$name.regressions.log" 2>&1; then
      echo "$name: a kept regression input fails"; tail -30 "$fuzz/logs/$name.regressions.log"; failed=1
    fi
  fi
  if [ "${ACTGAME_FUZZ_CORPUS:-}" = keep ]; then
    corpus="$fuzz/corpus/$name"
    mkdir -p "$corpus"
  else
    corpus=$(mktemp -d "$fuzz/corpus-$name.XXXXXX")
  fi
  dirs=("$corpus")
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  [ -d "$kept" ] && dirs+=("$kept")
  log="$fuzz/logs/$name.log"
  # Every path absolute: the targets work in a directory of their own.
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$name")" \
      -print_final_stats=1 -artifact_prefix="$fuzz/artifacts/$name-" "${dirs[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
    echo "$name: ok (${runs:-?} inputs in ${seconds}s, ${cov:-no coverage line})"
  else
    echo "$name: FAILED (log $log, input in $fuzz/artifacts/)"; grep -E -m3 'fuzz:|ERROR|SUMMARY' "$log"
    failed=1
  fi
  [ "${ACTGAME_FUZZ_CORPUS:-}" = keep ] || rm -rf "$corpus"
done
exit $failed
