#!/usr/bin/env bash
# VELTALLY's statistics run against a plain keyword scan of the same callers
# log. Generates a host file of 20,000 callers and a callers log of 1,000,000
# records (64 MB) in a scratch directory, times whole VELTALLY runs with the
# console sent to a file, times `grep -F` with the same 11 keywords, and does
# the same with the host file doubled to 40,000 callers (the same 20,000
# call): the run should take about as long, the rebuild and the bulletin
# growing with the host file and nothing else. The runs of every size and
# of both programs take turns.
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

# Wall-clock milliseconds of one run of a command.
timed() {
  local start
  start=$(date +%s%N)
  eval "$1"
  echo $(( ($(date +%s%N) - start) / 1000000 ))
}

# Every host size's data first; then the runs in rounds, each round running
# VELTALLY and grep -F once over every size, so that both sides of every
# figure meet the same load on the machine; the fastest run of each counts.
declare -A tally_best grep_best
for c in "${callers[@]}"; do
  dir="$work/$c"
  mkdir -p "$dir"
  "$gen" "$dir" "$c" 1000000 20000
  cp "$dir/USERSTAT" "$dir/USERSTAT.start"
  cat "$dir/CALLERS" > /dev/null  # in the page cache for both sides
done
for ((i = 0; i < runs; i++)); do
  for c in "${callers[@]}"; do
    dir="$work/$c"
    # Every run starts from the same USERSTAT and empty appended files, with
    # what the run before wrote already on the disk.
    cp "$dir/USERSTAT.start" "$dir/USERSTAT"
    rm -f "$dir/CALL.LOG" "$dir/EXCERPT.TXT"
    sync
    t=$(timed "(cd '$dir' && '$tally' CALLERS.LST 1 > console.txt)")
    if (( ${tally_best[$c]:-0} == 0 || t < tally_best[$c] )); then tally_best[$c]=$t; fi
    sync
    t=$(timed "grep -F -f '$dir/keywords.txt' '$dir/CALLERS' > '$dir/matches.txt'")
    if (( ${grep_best[$c]:-0} == 0 || t < grep_best[$c] )); then grep_best[$c]=$t; fi
  done
done

report() {
  local callers=$1 dir="$work/$1" tally_time=${tally_best[$1]} grep_time=${grep_best[$1]}
  printf '%6d callers  VELTALLY %5d ms  grep -F %5d ms  VELTALLY/grep %d.%02d  (console %d MB, call log %d MB)\n' \
    "$callers" "$tally_time" "$grep_time" $((tally_time / grep_time)) $((tally_time * 100 / grep_time % 100)) \
    $(($(stat -c %s "$dir/console.txt") / 1000000)) $(($(stat -c %s "$dir/CALL.LOG") / 1000000))
}

echo "callers log: 1,000,000 records of 64 bytes; best of $runs runs"
for c in "${callers[@]}"; do report "$c"; done
