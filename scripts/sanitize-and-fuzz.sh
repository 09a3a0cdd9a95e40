#!/bin/bash
# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, then a short bounded
# run of every fuzz target (libFuzzer) with its seeds and kept regression inputs.
# usage: sanitize-and-fuzz.sh [SECONDS_PER_FUZZ_TARGET]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
seconds=${1:-${ACTGAME_FUZZ_SECONDS:-15}}
failed=0

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

echo "---- sanitizer build of the test suite"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACTGAME_SANITIZE=ON \
      "-DACTGAME_SKIP=tests/e2e" >/dev/null || exit 1
cmake --build "$root/build-asan" -j"$jobs" >/dev/null || { echo "sanitizer build failed"; exit 1; }
(cd "$root/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 600 -E 'plugin_host') || failed=1

if command -v clang++ >/dev/null; then
  echo "---- fuzz targets"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DACTGAME_FUZZ=ON -DACTGAME_TESTS=OFF "-DACTGAME_SKIP=tools/assetgen;tools/stagec;tools/runner" \
      >/dev/null || exit 1
  cmake --build "$root/build-fuzz" -j"$jobs" >/dev/null || { echo "fuzz build failed"; exit 1; }
  images="$root/build/game/image"
  [ -d "$images" ] && export ACTGAME_FUZZ_IMAGES="$images"
  for exe in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$exe" ] || continue
    name=$(basename "$exe")
    corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/regressions/$name" ] && seeds+=("$root/fuzz/regressions/$name")
    [ -d "$root/build/fuzz-seeds/$name" ] && seeds+=("$root/build/fuzz-seeds/$name")
    # Kept crash inputs first: each must run clean.
    if [ -d "$root/fuzz/regressions/$name" ]; then
      "$exe" "$root/fuzz/regressions/$name"/* >/dev/null 2>&1 || { echo "$name: a kept regression input fails"; failed=1; }
    fi
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$corpus" "${seeds[@]}" >"$root/build-fuzz/$name.log" 2>&1; then
      runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$root/build-fuzz/$name.log" | grep -o '[0-9]*$')
      echo "$name: ok (${runs:-?} inputs in ${seconds}s)"
    else
      echo "$name: FAILED"; tail -40 "$root/build-fuzz/$name.log"; failed=1
    fi
  done
fi
exit $failed
