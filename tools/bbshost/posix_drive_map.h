// Where the host starts: the drive whose mapped directory (VEL_DRIVE_<L>)
// holds the Linux directory it was started in.
#ifndef VEL_TOOLS_BBSHOST_POSIX_DRIVE_MAP_H
#define VEL_TOOLS_BBSHOST_POSIX_DRIVE_MAP_H

#include <string>
#include <vector>

#include "common/failure.h"

namespace vel {

// The drive whose mapped directory holds linuxDir (the longest such
// mapping), and linuxDir's components below that directory; kPathNotFound
// when no mapped drive holds it.
Status startingDirectory(const std::string& linuxDir, char* drive, std::vector<std::string>* components);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_DRIVE_MAP_H
