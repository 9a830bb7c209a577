#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each one for a bounded
# time from its seeds; fails on the first finding, whose input is kept under
# build-fuzz/findings/<target>/.
#
#   bash fuzz/run.sh                      15 seconds per target (CI)
#   FUZZ_SECONDS=1800 bash fuzz/run.sh    a longer run
#   bash fuzz/run.sh upgrade_fuzz ...     only the targets named
#   FUZZ_JOBS=8 bash fuzz/run.sh          eight targets at a time (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-15}

scripts/install-deps.sh fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n '/^set(VEL_FUZZ_TARGETS/,/^)/{/^  /s/ //gp}' fuzz/CMakeLists.txt)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DVEL_FUZZ=ON -DVEL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target make_seeds "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds"
"$build/bin/make_seeds" "$seeds"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
# One target: its log, and the input of a finding under findings/<target>/.
fuzz_one() {
  local t=$1 corpus="$build/corpus/$1" findings="$build/findings/$1"
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  # An input that takes more than 10 s, or more than 2 GB, is a finding too
  # (a hang or a spin, memory without bound).
  if "$build/bin/$t" "$corpus" "$seeds/$t" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=0 \
       >"$build/$t.log" 2>&1; then
    echo "fuzz $t: clean for ${seconds}s ($(ls "$corpus" | wc -l) inputs in its corpus)"
  else
    echo "fuzz $t: FINDING, see $build/$t.log and $findings/"
    grep -m 20 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/$t.log" || tail -20 "$build/$t.log"
    return 1
  fi
}
export -f fuzz_one
export build seeds seconds
# FUZZ_JOBS targets at a time (4 unless set).
if printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_JOBS:-4}" -I{} bash -c 'fuzz_one {}'; then
  echo "fuzz: every target clean"
else
  echo "fuzz: FINDINGS (above)"
  exit 1
fi
