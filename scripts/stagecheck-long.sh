#!/bin/bash
# The long form of the stage checks: every stage of both sets with the budgets of a long run,
# JOBS stages at a time (one core each). Each exhaustive search of the rope and the verbs may
# take SECONDS; where one runs out, beams of 400 and 1600 look for a clear without the verb
# ("searched, not proven" when they find none); the route check runs beams of 200, 800 and
# 3200; the other-room check an exhaustive search and beams of 400 and 1600.
# usage: stagecheck-long.sh [SECONDS] [JOBS] [SET-N...]     (SECONDS 60, JOBS 4; all stages)
# Writes into build/stagecheck-long/: results.tsv (stage, check, outcome, figures, replay: one
# line per stage and check), results.md (the same as a table, a column per check), the replays
# found under found/, and the log of each stage under logs/; and stages/search-results.txt,
# the rope verdict of every stage that `cmake --build build --target stage_docs` lists in
# docs/stages.md. Compare results.tsv with tests/stages/known-failures.txt, which the test
# command's short form reads.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
jobs=${2:-4}
shift $(( $# > 2 ? 2 : $# ))
check="$root/build/tools/stagecheck/stagecheck"
[ -x "$check" ] && [ -d "$root/build/game/data" ] ||
  { echo "stagecheck-long: build first (cmake --build build)" >&2; exit 1; }
out="$root/build/stagecheck-long"
rm -rf "$out"
mkdir -p "$out/logs" "$out/found" "$out/tables"

if [ $# -gt 0 ]; then
  labels=("$@")
else
  labels=()
  for set in 1 2; do
    for f in "$root"/stages/$set/*.stage; do labels+=("$set-$(basename "$f" .stage)"); done
  done
fi
frames=$((seconds * 3000000)) # a bound besides the time, past what a core steps in it
echo "---- ${#labels[@]} stages, ${seconds}s a search, $jobs at a time"
start=$SECONDS
printf '%s\n' "${labels[@]}" | sort -t- -k1,1n -k2,2n |
  xargs -P "$jobs" -I{} sh -c '"$0" --stages "$1/stages" --data "$1/build/game" \
      --verbs "$1/stages/chapter-verbs.txt" --out "$2/found" --table "$2/tables/{}.tsv" \
      --seconds "$3" --proof-frames "$4" --room-frames "$4" \
      --open-beams 400,1600 --open-frames "$4" --room-beams 400,1600 --room-beam-frames "$4" \
      --route-beams 200,800,3200 --route-frames "$4" {} > "$2/logs/{}.txt" 2>&1' \
      "$check" "$root" "$out" "$seconds" "$frames"
"$check" --stages "$root/stages" --copies --table "$out/tables/copies.tsv" > "$out/logs/copies.txt"
for set in 1 2; do
  for f in $(ls "$out/tables" | grep "^$set-" | sort -t- -k2,2n); do cat "$out/tables/$f"; done
done > "$out/results.tsv"
cat "$out/tables/copies.tsv" >> "$out/results.tsv"

# The table: a row per stage, a column per check.
awk -F'\t' '
  { key = $1; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    cell[key, $2] = $3; checks[$2] = 1 }
  END {
    split("rope verb:jump verb:rope verb:swing verb:jumpoff verb:diagonal own-room other-room route copy name", cols, " ")
    line = "| stage |"; rule = "|---|"
    for (i = 1; i in cols; i++) if (cols[i] in checks) { line = line " " cols[i] " |"; rule = rule "---|" }
    print line; print rule
    for (k = 1; k <= n; k++) {
      line = "| " order[k] " |"
      for (i = 1; i in cols; i++) if (cols[i] in checks) {
        v = cell[order[k], cols[i]]; line = line " " (v == "" ? "" : v) " |" }
      print line
    }
  }' "$out/results.tsv" > "$out/results.md"

# The rope verdicts for docs/stages.md.
{
  echo "# The rope check of the long form (scripts/stagecheck-long.sh $seconds): proven, searched"
  echo "# (not proven, and no beam found a clear without the rope), or cleared without it."
  awk -F'\t' '$2 == "rope" {
    v = $3 == "pass" ? "proven" : $3 == "cleared" ? "cleared" : ($4 ~ /searched, not proven/ ? "searched" : "open")
    print $1, v }' "$out/results.tsv"
} > "$root/stages/search-results.txt"

echo "---- $((SECONDS - start)) s; outcomes:"
cut -f2,3 "$out/results.tsv" | sort | uniq -c | sort -k2 | awk '{printf "  %-14s %-10s %d\n", $2, $3, $1}'
echo "results: $out/results.md, $out/results.tsv; rope verdicts: stages/search-results.txt"
