// bbshost's run: the command line taken apart, then a local visit or the
// telnet listener.
#ifndef VEL_TOOLS_BBSHOST_HOST_RUN_H
#define VEL_TOOLS_BBSHOST_HOST_RUN_H

#include <string>
#include <vector>

namespace vel {

// Returns the exit status: 0 for a visit (or a listener) that ended
// normally, 2 for a bad command line, 1 for any other failure (with a line
// on standard error).
int runHost(const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_HOST_RUN_H
