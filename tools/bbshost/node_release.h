// What the door menu's next start on a node would free, freed by the host
// when the node's visit ends and when it starts on the node: a visit that
// ended without the menu (a hang-up inside a door, a host that was stopped
// or killed) must leave no door locked and no door batch for the next
// caller.
#ifndef VEL_TOOLS_BBSHOST_NODE_RELEASE_H
#define VEL_TOOLS_BBSHOST_NODE_RELEASE_H

#include <string>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

// Frees node's lock record in VELLATCH (33 blanks, under the file's lock)
// and removes its RCTTY<n>.BAT, both in the DOS directory doorsDir. A
// missing VELLATCH or RCTTY<n>.BAT is left missing; an empty doorsDir (no
// visit has run the menu on the node yet) does nothing.
Status releaseNodeDoors(FileSystem& files, const std::string& doorsDir, int node);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_NODE_RELEASE_H
