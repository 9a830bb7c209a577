#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need;
# "install-deps.sh fuzz" adds clang's libFuzzer runtime (fuzz/run.sh).
# The web terminal's page takes xterm.js from npm (the build runs npm ci,
# web/CMakeLists.txt); Node.js and npm come from Debian unless the machine
# has them already. Its tests run the page in Debian's chromium.
set -euo pipefail
packages=(cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev faketime tmux man-db groff-base libtelnet-dev zlib1g-dev telnet
          systemd openssh-server openssh-client libwebsockets-dev libuv1-dev chromium)
[ "${1:-}" = fuzz ] && packages+=(libclang-rt-14-dev)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "install-deps.sh: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
