// VELTALLY <listfile> <count>: the statistics run on the real platform.
#include <string>
#include <vector>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "tally/tally.h"

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, vel::kTallyInfo); status >= 0) return status;
  vel::PosixPlatform platform;
  return vel::runTally(platform.platform(), std::vector<std::string>(argv + 1, argv + argc));
}
