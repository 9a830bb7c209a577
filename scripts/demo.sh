#!/usr/bin/env bash
# A demo BBS on this machine: installs what it needs, builds the programs,
# lays out drive C: in a scratch directory (host files in C:\RBBS, doors in
# C:\DOORS), sets up nodes 1 and 2 with VELSETUP, fills their door lists
# with sample doors, and runs the host for a caller.
#   scripts/demo.sh                  a local visit at this terminal (node 1)
#   scripts/demo.sh --telnet [PORT]  telnet callers on 127.0.0.1:PORT (2323),
#                                    two nodes; Ctrl-C ends the host
#   scripts/demo.sh --web [PORT]     callers in a web browser at
#                                    http://127.0.0.1:PORT/ (8080), two nodes
# VEL_DEMO_DIR names the demo's directory (/tmp/velmora-demo): an empty one,
# or one that holds a demo this script laid out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=local
port=2323
case "${1:-}" in
  "") ;;
  --telnet) mode=telnet; port=${2:-2323} ;;
  --web) mode=web; port=${2:-8080} ;;
  *) echo "usage: scripts/demo.sh [--telnet [PORT] | --web [PORT]]" >&2; exit 2 ;;
esac
# One line per step on standard error, so that a first run, which installs
# and builds for minutes, is never silent.
step() { echo "demo: $*" >&2; }

# The demo's directory is removed and laid out afresh on every run. Only a
# directory that is empty or not there yet, or one that holds a demo laid
# out here before (the mark file), is taken: a mistyped VEL_DEMO_DIR never
# deletes a directory of yours. Checked before anything is installed or built.
demo=${VEL_DEMO_DIR:-/tmp/velmora-demo}
mark=.velmora-demo
if [ -e "$demo" ] || [ -L "$demo" ]; then
  if [ ! -d "$demo" ] || { [ -n "$(ls -A "$demo")" ] && [ ! -f "$demo/$mark" ]; }; then
    echo "demo: $demo is neither empty nor a demo that scripts/demo.sh laid out; it is left as it is (choose another VEL_DEMO_DIR)" >&2
    exit 2
  fi
fi

cd "$top"
step "checking the Debian packages the build needs (scripts/install-deps.sh)"
scripts/install-deps.sh
# Configured once; later runs only bring the programs up to date, which
# takes a second when nothing changed.
if [ ! -f build/CMakeCache.txt ] || { [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; }; then
  step "configuring the build in $top/build"
  cmake -S . -B build -G Ninja >/dev/null
fi
# The programs only, not the tests and benchmarks; Ninja shows its progress.
programs=(VELPORTA VELEDIT VELSETUP VELUPGRD VELTALLY VELCLEAR velsample bbshost sampledoor)
step "building the programs (${programs[*]})"
cmake --build build -j "$(nproc)" --target "${programs[@]}" web_page
bin="$top/build/bin"

step "laying out the demo BBS in $demo (drive C: is $demo/c)"
rm -rf "$demo"
mkdir -p "$demo"
echo "A demo BBS laid out by scripts/demo.sh; the next run removes it." >"$demo/$mark"
# The door lists, the doors' batch files (each starts sampledoor), a
# user-name file and the host's messages file.
"$bin/velsample" "$demo"
export VEL_DRIVE_C="$demo/c"

# VELSETUP's questions for each node, answered in order: go ahead, node,
# door batch name, log type, shell, title, host path, messages file, node
# count, ratio-exempt level, BBS name, sysop's names, sysop's logon names,
# city, state, doors path, maximum security.
cd "$demo/c/DOORS"
for node in 1 2; do
  step "setting up node $node with VELSETUP (door batch file C:\\DOORS\\DOORS$node.BAT)"
  printf '%s\n' Y "$node" "DOORS$node.BAT" 2 Y "ARENAS FOR THE BRAVE" 'C:\RBBS' MESSAGES 2 100 \
    "VELMORA TEST BBS" THE SYSOP THE SYSOP AUSTIN TX 'C:\DOORS' 100 |
    "$bin/VELSETUP" >/dev/null
done

cd "$demo/c/RBBS"
host=("$bin/bbshost" --bbs "VELMORA TEST BBS" --sysop "THE SYSOP" --city "AUSTIN, TX")
if [ "$mode" = telnet ]; then
  step "starting bbshost for telnet callers on 127.0.0.1:$port, nodes 1 and 2"
  echo "Connect with: telnet 127.0.0.1 $port   (from other terminals, up to two at once)"
  echo "Each node's local screen goes to $demo/c/RBBS/NODE<n>.LOG. Ctrl-C ends the host."
  exec "${host[@]}" --listen "$port" --nodes 2 'DOORS*.BAT'
fi
if [ "$mode" = web ]; then
  step "starting bbshost for callers in a web browser on 127.0.0.1:$port, nodes 1 and 2"
  echo "Open http://127.0.0.1:$port/ in a browser (two at once take nodes 1 and 2)."
  echo "Each node's local screen goes to $demo/c/RBBS/NODE<n>.LOG. Ctrl-C ends the host."
  exec "${host[@]}" --web "$port" --nodes 2 'DOORS*.BAT'
fi
step "starting bbshost for a local caller on node 1 (it runs DOORS1.BAT)"
"${host[@]}" --node 1 'DOORS*.BAT'
echo
echo "The doors directory C:\\DOORS ($demo/c/DOORS) after the visit:"
ls -l "$demo/c/DOORS"
if [ -f "$demo/c/DOORS/VELJRNL1" ]; then
  echo
  echo "The door log VELJRNL1:"
  cat "$demo/c/DOORS/VELJRNL1"
fi
