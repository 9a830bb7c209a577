#!/usr/bin/env bash
# VELTALLY's statistics run against a plain keyword scan of the same callers
# log. Generates a host file of 20,000 callers and a callers log of 1,000,000
# records (64 MB) in a scratch directory, times whole VELTALLY runs with the
# console sent to a file, times `grep -F` with the same 11 keywords, and runs
# again with the host file doubled to 40,000 callers (the same 20,000 call):
# the run should take about as long, the rebuild and the bulletin growing with
# the host file and nothing else.
#
#   bench/tally_bench.sh [build-dir] [runs] [host callers ...]
#
# The host callers default to 20000 and 40000; the same 20,000 callers call
# in every case.
#
# Not part of ctest; build first: cmake --build <build-dir> --target VELTALLY tally_bench_data
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
callers=("${@:3}")
[ ${#callers[@]} -gt 0 ] || callers=(20000 40000)
tally="$build/bin/VELTALLY"
gen="$build/bin/tally_bench_data"
for b in "$tally" "$gen"; do
  [ -x "$b" ] || { echo "missing $b (build the VELTALLY and tally_bench_data targets)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tally-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Fastest wall-clock time of the runs of a command, in milliseconds; the
# command in $before runs ahead of each, untimed.
best() {
  local fastest=0 start t
  for ((i = 0; i < runs; i++)); do
    [ -n "${before:-}" ] && eval "$before"
    start=$(date +%s%N)
    eval "$1"
    t=$(( ($(date +%s%N) - start) / 1000000 ))
    if (( fastest == 0 || t < fastest )); then fastest=$t; fi
  done
  echo "$fastest"
}

measure() {
  local callers=$1 dir="$work/$1"
  mkdir -p "$dir"
  "$gen" "$dir" "$callers" 1000000 20000
  cp "$dir/USERSTAT" "$dir/USERSTAT.start"
  cat "$dir/CALLERS" > /dev/null  # in the page cache for both sides
  # Every run starts from the same USERSTAT and empty appended files.
  before="cp '$dir/USERSTAT.start' '$dir/USERSTAT'; rm -f '$dir/CALL.LOG' '$dir/EXCERPT.TXT'"
  tally_time=$(best "(cd '$dir' && '$tally' CALLERS.LST 1 > console.txt)")
  before=""
  grep_time=$(best "grep -F -f '$dir/keywords.txt' '$dir/CALLERS' > '$dir/matches.txt'")
  printf '%6d callers  VELTALLY %5d ms  grep -F %5d ms  VELTALLY/grep %d.%02d  (console %d MB, call log %d MB)\n' \
    "$callers" "$tally_time" "$grep_time" $((tally_time / grep_time)) $((tally_time * 100 / grep_time % 100)) \
    $(($(stat -c %s "$dir/console.txt") / 1000000)) $(($(stat -c %s "$dir/CALL.LOG") / 1000000))
}

echo "callers log: 1,000,000 records of 64 bytes; best of $runs runs"
for c in "${callers[@]}"; do measure "$c"; done
