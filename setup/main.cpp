// VELSETUP: set-up of one node of the door menu.
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "setup/setup.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELSETUP", "4.0", "VELSETUP",
    "Asks the set-up questions for one node, in the doors directory, and writes its files;\n"
    "the node number is letters and digits only. A failure ends it silently on the\n"
    "screen, named on standard error (exit status 1).",
    "  VELNODE<n>.DEF   node configuration (written)\n"
    "  <door batch>     the node's door batch file, in the host's directory and in the\n"
    "                   doors directory (written)\n"
    "  TEST.BAT         a local test visit (written)\n"
    "  DORINFO0.DEF     a test door information file (written)\n"
    "  VELLATCH         lock file: free records added up to the node count, the\n"
    "                   records there are kept (written)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  if (int status = vel::refuseArguments(kInfo, {argv + 1, argv + argc}, vel::standardError());
      status >= 0)
    return status;
  vel::PosixPlatform posix;
  return vel::runSetup(posix.platform(), {argv + 1, argv + argc});
}
