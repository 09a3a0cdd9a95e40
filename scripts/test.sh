#!/bin/bash
# Installs what is missing, builds everything and runs every test: the game's unit,
# integration and end-to-end tests, the stage solutions, the Windows plug-ins under Wine, the
# handheld build on ARM under qemu, the sanitizer build of the test suite and short fuzz runs.
# Ends with a summary, a line per step with its time, and under a failed step the lines that
# say what failed, so that the last lines of the output tell the whole story.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" test || exit 1

logs="$root/build/logs"
mkdir -p "$logs"
failed=0
summary=()

# run_step NAME LOG COMMAND...: runs one step with its output shown and kept in LOG, and adds
# its line to the summary; on a failure the lines of LOG that name what failed go under it.
run_step() {
  local name=$1 log=$2 start=$SECONDS rc
  shift 2
  echo "==== $name"
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ]; then
    summary+=("ok     $name ($((SECONDS - start)) s)")
  else
    failed=1
    summary+=("FAILED $name ($((SECONDS - start)) s, exit $rc)")
    while IFS= read -r line; do summary+=("         $line"); done < <(
      grep -E '\*\*\*(Failed|Timeout|Exception)|^[[:space:]]*[0-9]+ - .*\)$|^FAIL|FAILED|not ok|error:' "$log" |
        grep -v -E '0 failed|^[[:space:]]*Start |The following tests FAILED' |
        sed -E 's/ \.{3,}/ /; s/^[[:space:]]+//' | awk '!seen[$0]++' | head -20)
  fi
  return "$rc"
}

# shellcheck source=ctest-retry.sh
. "$root/scripts/ctest-retry.sh"

# note_flaky LOG: the tests of a step that passed only when run once more.
note_flaky() {
  local line
  while IFS= read -r line; do summary+=("         $line"); done < <(grep '^flaky' "$1")
}

run_step "build" "$logs/build.log" bash -c \
  "cmake -S '$root' -B '$root/build' -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
   cmake --build '$root/build' -j$jobs" || { printf '%s\n' "${summary[@]}"; exit 1; }

run_step "tests" "$logs/ctest.log" ctest_once_more "$root/build" 300
note_flaky "$logs/ctest.log"

# The browser build (Emscripten) from the same sources and content, tested in headless Chromium.
run_step "browser build and test" "$logs/web.log" timeout 900 "$root/scripts/web.sh" --test

if [ -x "$root/plugins/run-tests.sh" ]; then
  run_step "plug-ins" "$logs/plugins.log" "$root/plugins/run-tests.sh" "$root/build/plugins"
  run_step "plug-ins: the 32-bit check both ways" "$logs/i386.log" \
    "$root/plugins/tests/i386_detect_test.sh" "$root/build/plugins-no-i386"
fi

if [ -x "$root/scripts/arm-check.sh" ] && command -v arm-linux-gnueabi-g++ >/dev/null &&
   command -v qemu-arm-static >/dev/null; then
  run_step "handheld build on ARM" "$logs/arm.log" timeout 600 "$root/scripts/arm-check.sh"
fi

if [ -x "$root/scripts/sanitize-and-fuzz.sh" ]; then
  run_step "sanitizers and fuzzing" "$logs/sanitize.log" "$root/scripts/sanitize-and-fuzz.sh"
  note_flaky "$logs/sanitize.log"
fi

echo "==== summary"
printf '%s\n' "${summary[@]}"
if [ $failed -ne 0 ]; then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"
