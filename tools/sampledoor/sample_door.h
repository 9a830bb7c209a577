// The sample door: greets the caller named in its drop file, on the caller's
// line or, for a local caller, on the local screen, and waits for a key.
#ifndef VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H
#define VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H

#include <string>
#include <vector>

#include "common/platform/platform.h"
#include "tools/sampledoor/drop_file_reader.h"

namespace vel {

extern const char kSampleDoorUsage[];

// The greeting: name, minutes left and graphics setting, CR LF lines; the
// name stands out in colour for an ANSI caller.
std::string doorGreeting(const DoorCaller& caller);

// sampledoor DROPFILE. Waits for a key from the caller (or the local
// keyboard), the carrier's loss or the end of the caller's time. Returns the
// exit status: 0, 2 for a bad command line, 1 when the drop file or the line
// cannot be used (with a line on standard error).
int runSampleDoor(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H
