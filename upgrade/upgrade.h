// VELUPGRD: converts one node's door menu file and node configuration file
// of the previous release to the current layouts.
#ifndef VEL_UPGRADE_UPGRADE_H
#define VEL_UPGRADE_UPGRADE_H

#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel {

// TE$$<n>.MP2, the work file the node's converted door menu file is written
// to before it replaces VELLIST<n>.DEF: the node's own, as VELEDIT's is.
std::string upgradeWorkFileName(const std::string& nodeText);

// The work file the seven-line node configuration is written to before it
// replaces the old one: VELNODE3.DEF -> VELNODE3.$$$.
std::string nodeConfigWorkFileName(const std::string& nodeConfigName);

// The previous door menu file kept whole after the conversion, so that it can
// always be undone: VELLIST3.DEF -> VELLIST3.OLD.
std::string doorMenuBackupFileName(const std::string& doorMenuName);

// One run of VELUPGRD (it takes no arguments). A node text of anything but
// letters and digits is refused with a line saying so and asked for again.
// A node that is already converted (its node configuration has a seventh
// line), has no doors to convert, or is held by VELEDIT or another VELUPGRD
// (the node's lock file, held from the first look on to the end) is refused
// with a message and the result 1, nothing touched. Answers that end before
// the last question convert nothing, say so on standard error and give 1. A
// failure stops the run with the platform's message on the console, the file
// and the reason on standard error, and the result 1; the node keeps its old
// files or its converted ones, and the next run finishes or redoes a stopped
// conversion. Otherwise the result is 0.
int runUpgrade(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_UPGRADE_UPGRADE_H
