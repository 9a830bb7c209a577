// VELCLEAR: resets the callers' call counts in the host's USERS file.
#include "clear/clear.h"
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELCLEAR", "1.1", "VELCLEAR",
    "Sets every caller's call count in the host's USERS file to 0, in the host's\n"
    "directory, after a yes; a failure is also named on standard error (exit status 1).",
    "  USERS            the host's user file (its call counts rewritten in place)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  if (int status = vel::refuseArguments(kInfo, {argv + 1, argv + argc}, vel::standardError());
      status >= 0)
    return status;
  vel::PosixPlatform posix;
  return vel::runClear(posix.platform(), {argv + 1, argv + argc});
}
