// VELTALLY <listfile> <count>: the statistics run on the real platform.
#include <string>
#include <vector>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "tally/tally.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELTALLY", "1.3", "VELTALLY <listfile> <count>",
    "The nightly statistics run, in the directory of the host's messages file: re-aligns\n"
    "USERSTAT with USERS, counts messages from the first <count> callers logs named in\n"
    "<listfile>, writes THE HIT LIST; a failure is also named on standard error (exit 1).",
    "  <listfile>       the callers logs to count, one name a line (read)\n"
    "  VELROSTR.DEF     names of USERS, the call log, the excerpt file, the bulletin (read)\n"
    "  VELTALLY.DAT     the message keywords (read)\n"
    "  USERS            the host's user file (read)\n"
    "  callers logs     the host's logs named in <listfile> (read)\n"
    "  USERSTAT         caller statistics (rewritten; kept in TEMP.FIL meanwhile)\n"
    "  call log, excerpt file\n"
    "                   as VELROSTR.DEF names them (appended)\n"
    "  bulletin         THE HIT LIST, as VELROSTR.DEF names it (written)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  vel::PosixPlatform platform;
  return vel::runTally(platform.platform(), std::vector<std::string>(argv + 1, argv + argc));
}
