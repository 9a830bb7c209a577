// VELPORTA <node>: the door menu of one BBS node.
#include "common/platform/posix_hang_up.h"
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "menu/run_menu.h"
#include "menu/startup.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELPORTA", "4.0", "VELPORTA <node>",
    "The door menu of one BBS node, started by the node's door batch file in the doors\n"
    "directory; a failure report is also named on standard error (exit status 1).",
    "  VELNODE<n>.DEF   node configuration (read)\n"
    "  DORINFO<n>.DEF   the host's door information file (read on a visit's first run;\n"
    "                   rewritten for doors of the default type)\n"
    "  VELNODE<n>.USR   resume file (written on the first run, read on later ones)\n"
    "  VELACCS          security overrides (read when present)\n"
    "  VELLIST<n>.DEF   door menu file (read)\n"
    "  VELLATCH         lock file, one record per node (read and written)\n"
    "  USERSTAT         caller statistics, beside the host's messages file (read)\n"
    "  PCBOARD<n>.SYS, PCBOARD<n>.DAT, CALINFO<n>.BBS, DOOR<n>.SYS, DOOR32<n>.SYS, MSGS\n"
    "                   the drop file of the chosen door's type (written)\n"
    "  RCTTY<n>.BAT     the batch line that starts the door (written)\n"
    "  VELJRNL<n>       door log (appended)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A node text is what the host's batch passes: never empty, and never an
  // option (which would only be found missing as VELNODE--x.DEF).
  const std::string node = vel::nodeTextFromArgs(args);
  if (node.empty() || node[0] == '-') {
    vel::standardError().writeLine(node.empty() ? "VELPORTA: no node number given"
                                                : "VELPORTA: unknown option " + node);
    vel::standardError().writeLine(vel::usageReminder(kInfo));
    return 2;
  }
  // Under the host runner the node's line is the controlling terminal: a
  // hang-up arrives as SIGHUP too, and is the carrier's loss.
  vel::catchHangUpSignal();
  vel::PosixPlatform posix;
  return vel::runMenu(posix.platform(), args);
}
