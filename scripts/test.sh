#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures, builds and runs
# every test. Usage: scripts/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$(nproc)"
# A faketime wrapper that was killed leaves its semaphore and shared memory
# in /dev/shm under its process id; a later wrapper that gets the same id
# refuses to start. Clear the names whose process is gone.
for f in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
  [ -e "$f" ] || continue
  pid=${f##*_}
  kill -0 "$pid" 2>/dev/null || rm -f "$f"
done
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
