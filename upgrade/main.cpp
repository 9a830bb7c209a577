// VELUPGRD: converts a node's files of the previous release.
#include "common/platform/posix_platform.h"
#include "upgrade/upgrade.h"

int main(int argc, char** argv) {
  vel::PosixPlatform posix;
  return vel::runUpgrade(posix.platform(), {argv + 1, argv + argc});
}
