#!/bin/bash
# A long run of every fuzz target at once, then each target's corpus merged into the committed
# fuzz/corpus/<target>/ (kept small: -merge=1 keeps only inputs that reach new edges), and one
# line per target: inputs run, inputs a second, coverage of the merged corpus, findings.
# usage: fuzz-long.sh HOURS [JOBS]     (HOURS may be a fraction; JOBS defaults to nproc)
#   JOBS processes share the targets (at least one each); the processes of one target share its
#   corpus. Findings are left in build-fuzz/long/artifacts/; make each a kept input under
#   fuzz/regressions/<target>/ with its mend.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:?usage: fuzz-long.sh HOURS [JOBS]}
jobs=${2:-$(nproc)}
seconds=$(awk -v h="$hours" 'BEGIN { s = int(h * 3600); print (s < 1 ? 1 : s) }')

command -v clang++ >/dev/null || { echo "fuzz-long: clang++ is needed" >&2; exit 1; }
[ -d "$root/build/game/image" ] || { echo "fuzz-long: build the game first (cmake --build build)" >&2; exit 1; }
# shellcheck source=fuzz-common.sh
. "$root/scripts/fuzz-common.sh"
fuzz_build "$(nproc)" || { echo "fuzz-long: the fuzz build failed" >&2; exit 1; }

long="$fuzz/long"
rm -rf "$long"
mkdir -p "$long/artifacts" "$long/logs"
ntargets=${#FUZZ_TARGETS[@]}
echo "---- ${ntargets} targets for ${seconds}s, ${jobs} processes"

# The processes of each target: one each, then the rest of JOBS to the play targets (a hundred
# times slower than the parse targets), then to all in turn.
declare -A procs
for name in "${FUZZ_TARGETS[@]}"; do procs[$name]=1; done
order=()
for name in "${FUZZ_TARGETS[@]}"; do [[ $name == *_play ]] && order+=("$name"); done
for name in "${FUZZ_TARGETS[@]}"; do [[ $name == *_parse ]] && order+=("$name"); done
for ((extra = jobs - ntargets, i = 0; extra > 0; extra--, i++)); do
  name=${order[$((i % ntargets))]}
  procs[$name]=$((procs[$name] + 1))
done

for name in "${FUZZ_TARGETS[@]}"; do
  mkdir -p "$long/corpus/$name"
  mapfile -t start < <(fuzz_start_dirs "$name")
  for ((p = 0; p < procs[$name]; p++)); do
    # The outer bound covers the start (every input of the start directories runs first).
    # shellcheck disable=SC2046
    timeout -k 30 $((seconds + 600)) nice -n 19 "$fuzz/fuzz/$name" "${FUZZ_FLAGS[@]}" \
        $(fuzz_target_flags "$name") \
        -max_total_time="$seconds" -max_len="$(fuzz_max_len "$name")" \
        -artifact_prefix="$long/artifacts/$name-" "$long/corpus/$name" "${start[@]}" \
        >"$long/logs/$name.$p.log" 2>&1 &
  done
done
wait

# Merge: the committed corpus, this run's corpus and the start directories, reduced to inputs
# that reach new edges (-use_counters=0: an edge's hit counts are not told apart, which keeps
# the play corpora at about a hundred inputs), replace the committed corpus.
printf '%-22s %12s %10s %16s %9s %8s\n' target inputs inputs/s coverage corpus findings
for name in "${FUZZ_TARGETS[@]}"; do
  merged="$long/merged/$name"
  mkdir -p "$merged"
  mapfile -t start < <(fuzz_start_dirs "$name")
  "$fuzz/fuzz/$name" -detect_leaks=0 -merge=1 -use_counters=0 -max_len="$(fuzz_max_len "$name")" \
      "$merged" "$long/corpus/$name" "${start[@]}" >"$long/logs/$name.merge.log" 2>&1
  if [ -n "$(ls -A "$merged")" ]; then
    rm -rf "$root/fuzz/corpus/$name"
    mkdir -p "$root/fuzz/corpus"
    cp -r "$merged" "$root/fuzz/corpus/$name"
  fi
  # The coverage the merged corpus reaches.
  "$fuzz/fuzz/$name" -detect_leaks=0 -runs=0 "$root/fuzz/corpus/$name" >"$long/logs/$name.cov.log" 2>&1
  cov=$(grep -E 'INITED' "$long/logs/$name.cov.log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
  runs=0
  for log in "$long/logs/$name".[0-9]*.log; do
    r=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    runs=$((runs + ${r:-0}))
  done
  found=$(find "$long/artifacts" -name "$name-*" | wc -l)
  printf '%-22s %12d %10d %16s %9d %8d\n' "$name" "$runs" $((runs / seconds)) \
      "${cov:-?}" "$(ls "$root/fuzz/corpus/$name" 2>/dev/null | wc -l)" "$found"
done
echo "corpus size: $(du -sh "$root/fuzz/corpus" | cut -f1)"
found=$(find "$long/artifacts" -type f | wc -l)
[ "$found" -eq 0 ] || { echo "findings in $long/artifacts/"; exit 1; }
