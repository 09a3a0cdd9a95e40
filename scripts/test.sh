#!/bin/bash
# Installs what is missing, builds everything and runs every test: the game's unit,
# integration and end-to-end tests, the stage solutions, the Windows plug-ins under Wine, the
# handheld build on ARM under qemu, the sanitizer build of the test suite and short fuzz runs.
# Ends with a summary, a line per step with its time, "ok" or "FAILED" (and under a failed
# step the lines that say what failed), so that the last lines of the output tell the whole
# story. No step is left out for want of a tool: a program missing after the install step
# fails the run. What may be skipped, each with its reason in the summary, is what the machine
# cannot do: the plug-ins' Wine runs where 32-bit x86 code cannot execute, the ARM check where the
# mirror does not serve the armel packages its lists name, and a CTest test that needs root's
# rights where there are none.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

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
    # A part of the step that could not run here says so in a line "WHAT: skipped, REASON";
    # CTest names the tests that skipped themselves.
    while IFS= read -r line; do summary+=("skipped: $name, $line"); done < <(
      sed -n -E -e 's/^([[:alnum:] ._-]+): skipped, (.*)$/\1 (\2)/p' \
        -e 's/^[[:space:]]*[0-9]+ - (.+) \((Skipped|Disabled)\)$/\1 (\L\2\E, see its log)/p' "$log")
  else
    failed=1
    summary+=("FAILED $name ($((SECONDS - start)) s, exit $rc)")
    while IFS= read -r line; do summary+=("         $line"); done < <(
      grep -E '\*\*\*(Failed|Timeout|Exception)|^[[:space:]]*[0-9]+ - .*\)$|^FAIL|FAILED|not ok|error:| is missing| not installed' "$log" |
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

# The programs the steps call, all from the packages of the install step.
tools=(cmake ctest cpack c++ clang++ i686-w64-mingw32-g++ i686-w64-mingw32-objdump wine wineserver
       Xvfb xdotool xprop xwininfo import convert compare python3 localedef lintian dpkg-deb
       dpkg-shlibdeps desktop-file-validate appstreamcli man arm-linux-gnueabi-g++ qemu-arm-static
       unshare mknod emcmake em++ node chromium)
check_tools() {
  local tool missing=()
  for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "FAIL missing after the install step: ${missing[*]}"
    return 1
  fi
  echo "all ${#tools[@]} programs found"
}

run_step "packages" "$logs/packages.log" "$root/scripts/install-deps.sh" test ||
  { printf '%s\n' "${summary[@]}"; exit 1; }
run_step "tools" "$logs/tools.log" check_tools

run_step "build" "$logs/build.log" bash -c \
  "cmake -S '$root' -B '$root/build' -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
   cmake --build '$root/build' -j$jobs" || { printf '%s\n' "${summary[@]}"; exit 1; }

run_step "tests" "$logs/ctest.log" ctest_once_more "$root/build" 300
note_flaky "$logs/ctest.log"

# The browser build (Emscripten) from the same sources and content, tested in headless Chromium.
run_step "browser build and test" "$logs/web.log" timeout 900 "$root/scripts/web.sh" --test

run_step "plug-ins" "$logs/plugins.log" "$root/plugins/run-tests.sh" "$root/build/plugins"
run_step "plug-ins: the 32-bit check both ways" "$logs/i386.log" \
  "$root/plugins/tests/i386_detect_test.sh" "$root/build/plugins-no-i386"

run_step "handheld build on ARM" "$logs/arm.log" timeout 600 "$root/scripts/arm-check.sh"

run_step "sanitizers and fuzzing" "$logs/sanitize.log" "$root/scripts/sanitize-and-fuzz.sh"
note_flaky "$logs/sanitize.log"

echo "==== summary"
printf '%s\n' "${summary[@]}"
if [ $failed -ne 0 ]; then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "ALL TESTS PASSED"
