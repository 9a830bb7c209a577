// VELTALLY: one statistics run over the host's callers logs.
#ifndef VEL_TALLY_TALLY_H
#define VEL_TALLY_TALLY_H

#include <string>
#include <vector>

#include "common/platform/platform.h"
#include "common/platform/process_start.h"

namespace vel {

// What VELTALLY says about itself (--help, --version, a wrong command line).
extern const ProgramInfo kTallyInfo;

// Runs VELTALLY with its command line words ("<listfile>", "<count>"). The run
// changes its files together, at its commit, or not at all: a failed
// operation stops it with the platform's error message on the console (and
// the file and the reason on standard error) and leaves USERSTAT, the call
// log, the excerpt file and the bulletin as they were (or, once committed, as
// the next start completes them). A host file without callers is refused
// while USERSTAT holds any. A command line without a whole-number count is
// answered with the usage on standard error and status 2 before anything is
// read or written. Returns 0 after a whole run or a completed stopped one, 1
// otherwise.
int runTally(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_TALLY_TALLY_H
