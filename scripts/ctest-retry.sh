# Shared by test.sh and sanitize-and-fuzz.sh (sourced): a CTest run in which a test that fails
# is run once more on its own. One that then passes is named on a line of its own, starting
# "flaky", and the run passes; one that fails again fails the run.

# ctest_once_more BUILD_DIR TIMEOUT [CTEST_ARGS...]
ctest_once_more() {
  local dir=$1 seconds=$2 first
  shift 2
  (cd "$dir" && ctest -j"$(nproc)" --output-on-failure --timeout "$seconds" "$@") && return 0
  first=$(cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
  echo "---- once more, one at a time: $first"
  (cd "$dir" && ctest --rerun-failed --output-on-failure --timeout "$seconds") || return 1
  echo "flaky (failed once, then passed): $first"
}
