#!/usr/bin/env bash
# Builds the programs, lays out a ready demo node (drive C: in a scratch
# directory, host files in C:\RBBS, doors in C:\DOORS) and runs the door menu
# for node 1 as the host's batch would, for a local caller at this terminal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
demo=${VEL_DEMO_DIR:-/tmp/velmora-demo}
rm -rf "$demo"
build/bin/velsample "$demo"
export VEL_DRIVE_C="$demo/c"
cd "$demo/c/DOORS"
rm -f VELNODE1.USR
"$top/build/bin/VELPORTA" 1
echo
echo "The doors directory C:\\DOORS ($PWD) after the run:"
ls -l
if [ -f RCTTY1.BAT ]; then
  echo
  echo "RCTTY1.BAT, which the host's batch runs next:"
  cat RCTTY1.BAT
fi
