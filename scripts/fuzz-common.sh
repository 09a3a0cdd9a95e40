# Shared by sanitize-and-fuzz.sh and fuzz-long.sh (sourced): the fuzz build, the targets, their
# input bounds and the directories each one starts from. Needs $root.

fuzz="${ACTGAME_FUZZ_BUILD:-$root/build-fuzz}" # ACTGAME_FUZZ_BUILD: another build folder
fuzz_seeds="$root/build/fuzz-seeds"

# The parse and play target of every file: fuzz/fuzz_<file>.cpp gives fuzz_<file>_parse and
# fuzz_<file>_play.
fuzz_targets() {
  local src kind
  for src in "$root"/fuzz/fuzz_*.cpp; do
    kind=$(basename "$src" .cpp)
    [ "$kind" = fuzz_common ] && continue
    echo "${kind}_parse ${kind}_play"
  done | tr ' ' '\n'
}

# The largest input each target reads whole (its chunks at their limits).
fuzz_max_len() {
  case "$1" in
    fuzz_room_*) echo 25100 ;;
    fuzz_config_* | fuzz_worksave_* | fuzz_names_*) echo 8300 ;;
    fuzz_replay_*) echo 145100 ;;
    fuzz_settings_*) echo 20700 ;;
    *) echo 10000 ;;
  esac
}

# Configures and builds the targets (clang, ASan, UBSan) with the bundled game of build/, then
# packs the seeds from it. Returns 1 when a build fails.
fuzz_build() {
  local jobs=$1
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DACTGAME_FUZZ=ON -DACTGAME_TESTS=OFF "-DACTGAME_SKIP=tools/assetgen;tools/stagec;tools/runner" \
      "-DACTGAME_FUZZ_GAME_DIR=$root/build/game" >/dev/null || return 1
  # Only the targets (not the programs or the handheld library): the build stays short.
  mapfile -t FUZZ_TARGETS < <(fuzz_targets)
  cmake --build "$fuzz" -j"$jobs" --target "${FUZZ_TARGETS[@]}" >/dev/null || return 1
  local replayc="$root/build/tools/stagec/replayc"
  if ! command -v python3 >/dev/null; then
    echo "FAILED: no python3 for the seed maker"
    return 1
  fi
  if [ ! -d "$root/build/game/data" ] || [ ! -x "$replayc" ]; then
    echo "FAILED: no normal build with its game directory and replayc (cmake --build build first)"
    return 1
  fi
  python3 "$root/fuzz/make_seeds.py" --game "$root/build/game" --stages "$root/stages" \
      --replayc "$replayc" --out "$fuzz_seeds" >/dev/null || { echo "seed maker failed"; return 1; }
}

# The kept inputs of a target: its own and those of the other target of the same file (both
# read the same format).
fuzz_kept_dirs() {
  local kind=${1%_*} d
  for d in "$root/fuzz/regressions/${kind}_parse" "$root/fuzz/regressions/${kind}_play"; do
    [ -d "$d" ] && [ -n "$(ls -A "$d")" ] && echo "$d"
  done
}

# Where a target's run starts from besides its own corpus: the committed corpus, the packed
# seeds and the kept inputs.
fuzz_start_dirs() {
  local d
  for d in "$root/fuzz/corpus/$1" "$fuzz_seeds/$1"; do
    [ -d "$d" ] && echo "$d"
  done
  fuzz_kept_dirs "$1"
}

# Every path absolute: the targets work in a directory of their own.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ACTGAME_FUZZ_GAME_DIR="$root/build/game"
FUZZ_FLAGS=(-detect_leaks=0 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

# Flags of one target. The parse targets reach their coverage within a minute, and libFuzzer's
# entropic schedule (a frequency for every feature of every input) took a third of their time:
# they run without it.
fuzz_target_flags() {
  case "$1" in
    *_parse) echo "-entropic=0" ;;
  esac
}
