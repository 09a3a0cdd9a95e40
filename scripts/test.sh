#!/bin/bash
# Installs what is missing, builds everything and runs every test: the game's unit,
# integration and end-to-end tests, the stage solutions, the Windows plug-ins under Wine, the
# handheld build on ARM under qemu, the sanitizer build of the test suite and short fuzz runs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" test || exit 1

failed=0
step() {
  echo "==== $1"
}

step "build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$root/build" -j"$jobs" || exit 1

step "tests"
(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 300) || failed=1

if [ -x "$root/plugins/run-tests.sh" ]; then
  step "plug-ins"
  "$root/plugins/run-tests.sh" "$root/build/plugins" || failed=1
  step "plug-ins: the 32-bit check both ways"
  "$root/plugins/tests/i386_detect_test.sh" "$root/build/plugins-no-i386" || failed=1
fi

if [ -x "$root/scripts/arm-check.sh" ] && command -v arm-linux-gnueabi-g++ >/dev/null &&
   command -v qemu-arm-static >/dev/null; then
  step "handheld build on ARM"
  timeout 600 "$root/scripts/arm-check.sh" || failed=1
fi

if [ -x "$root/scripts/sanitize-and-fuzz.sh" ]; then
  step "sanitizers and fuzzing"
  "$root/scripts/sanitize-and-fuzz.sh" || failed=1
fi

if [ $failed -ne 0 ]; then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"
