// VELSETUP: set-up of one node of the door menu.
#include "common/platform/posix_platform.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
  vel::PosixPlatform posix;
  return vel::runSetup(posix.platform(), {argv + 1, argv + argc});
}
