// VELTALLY: one statistics run over the host's callers logs.
#ifndef VEL_TALLY_TALLY_H
#define VEL_TALLY_TALLY_H

#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel {

// Runs VELTALLY with its command line words ("<listfile>", "<count>"). A failed
// operation stops the run with the platform's error message on the console;
// what was written until then stays written. Returns 0 after a whole run, 1
// after a failure.
int runTally(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_TALLY_TALLY_H
