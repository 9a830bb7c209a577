// VELUPGRD: converts a node's files of the previous release.
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "upgrade/upgrade.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELUPGRD", "1.0", "VELUPGRD",
    "Converts one node's door menu file and node configuration of the previous release,\n"
    "in the doors directory; the node number (letters and digits) is asked for, and a\n"
    "node open in VELEDIT or in another VELUPGRD is refused. A failure, and answers\n"
    "that end early, are also named on standard error (exit status 1).",
    "  VELLIST<n>.DEF   door menu file (read in the previous layout, rewritten;\n"
    "                   the previous file is kept as VELLIST<n>.OLD)\n"
    "  VELLIST<n>.LCK   lock file: held while the node is converted (created, empty)\n"
    "  TE$$<n>.MP2      the converted file until it replaces VELLIST<n>.DEF\n"
    "  VELNODE<n>.DEF   node configuration (its seventh line added)\n"
    "  VELNODE<n>.$$$   the seven-line file until it replaces VELNODE<n>.DEF\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  if (int status = vel::refuseArguments(kInfo, {argv + 1, argv + argc}, vel::standardError());
      status >= 0)
    return status;
  vel::PosixPlatform posix;
  return vel::runUpgrade(posix.platform(), {argv + 1, argv + argc});
}
