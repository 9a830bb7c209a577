// VELCLEAR: resets the callers' call counts in the host's USERS file.
#include "clear/clear.h"
#include "common/platform/posix_platform.h"

int main(int argc, char** argv) {
  vel::PosixPlatform posix;
  return vel::runClear(posix.platform(), {argv + 1, argv + argc});
}
