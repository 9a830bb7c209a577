// VELSETUP: asks the set-up questions for one node and writes its files.
#ifndef VEL_SETUP_SETUP_H
#define VEL_SETUP_SETUP_H

#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel {

// One run of VELSETUP (it takes no arguments). Any failure ends the run at
// once without a message on the screen (one line on standard error names the
// file and the reason), leaving the files already written; the result is
// then 1. Input that ends before the last answer writes nothing, says so on
// standard error and gives 1 too; a refusal writes nothing and gives 0, as
// a whole run does.
int runSetup(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_SETUP_SETUP_H
