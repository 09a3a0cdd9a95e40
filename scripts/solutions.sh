# Shared by arm-check.sh and sanitize-and-fuzz.sh (sourced): every bundled solution played by
# two runners in batch mode, their outcomes and last-frame pictures compared. Needs $root.

# Expands every stages/<set>/<n>.replay into WORK/dat/ (an absolute path: the runner works in a
# directory of its own) and writes the batch lists WORK/a.list
# and WORK/b.list (pictures into WORK/a/ and WORK/b/). Prints the number of solutions.
solutions_lists() {
  local work=$1 replayc="$root/build/tools/stagec/replayc" replay set_no n dat count=0
  rm -rf "$work"
  mkdir -p "$work/dat" "$work/a" "$work/b"
  : >"$work/a.list"
  : >"$work/b.list"
  for replay in "$root"/stages/*/*.replay; do
    set_no=$(basename "$(dirname "$replay")")
    n=$(basename "$replay" .replay)
    dat="$work/dat/$set_no-$n.dat"
    "$replayc" "$replay" "$dat" >/dev/null || { echo "replayc failed on $replay" >&2; return 1; }
    echo "$set_no $n $dat $work/a/$set_no-$n.png" >>"$work/a.list"
    echo "$set_no $n $dat $work/b/$set_no-$n.png" >>"$work/b.list"
    count=$((count + 1))
  done
  echo "$count"
}

# Compares WORK/a.txt with WORK/b.txt (one outcome line per solution: cleared, frames, jumps,
# clock, rooms) and every picture of WORK/a/ with WORK/b/. Prints what differs; 1 when anything
# does, or when B played fewer than COUNT solutions.
solutions_compare() {
  local work=$1 count=$2 label_a=$3 label_b=$4 failed=0 same=0 a
  if ! diff "$work/a.txt" "$work/b.txt" >"$work/outcomes.diff"; then
    echo "outcomes differ ($label_a <, $label_b >):"; head -40 "$work/outcomes.diff"; failed=1
  fi
  if [ "$(wc -l <"$work/b.txt")" -ne "$count" ]; then
    echo "$label_b played $(wc -l <"$work/b.txt") of $count solutions"; failed=1
  fi
  for a in "$work"/a/*.png; do
    [ -e "$a" ] || continue
    if cmp -s "$a" "$work/b/$(basename "$a")"; then
      same=$((same + 1))
    else
      echo "the last frame of $(basename "$a" .png) differs"; failed=1
    fi
  done
  [ "$same" -eq "$count" ] || failed=1
  echo "$count solutions, $(grep -c ' cleared ' "$work/b.txt") cleared by $label_b, outcomes" \
       "$([ -s "$work/outcomes.diff" ] && echo differ || echo equal), $same of $count last frames identical"
  return $failed
}
