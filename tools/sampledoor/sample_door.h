// The sample door: greets the caller named in its drop file, on the caller's
// line or, for a local caller, on the local screen, and waits for a key.
#ifndef VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H
#define VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H

#include <functional>
#include <string>
#include <vector>

#include "common/platform/platform.h"
#include "common/platform/process_start.h"
#include "tools/sampledoor/drop_file_reader.h"

namespace vel {

// Its usage, purpose and files, for --help.
extern const ProgramInfo kSampleDoorInfo;

// The greeting: name, minutes left and graphics setting, CR LF lines; the
// name stands out in colour for an ANSI caller.
std::string doorGreeting(const DoorCaller& caller);

// Whether the door's own screen and keyboard are the caller's port COMn
// already (the host's CTTY COMn): a Linux door on its standard input and
// output.
using ConsoleIsPort = std::function<bool(int port)>;

// sampledoor DROPFILE. Sleeps in platform.waiter until a key comes from the
// caller's line or the local keyboard (a remote caller is told "Back to the
// doors."), the carrier is lost or the caller's time is up. A remote caller
// whose port is the console (consoleIsPort), and a caller of a drop file that
// names no port while the console is COM1, is talked to on the console and
// keyboard, as a local one is. Returns the exit status: 0, 2 for a bad
// command line (the usage on platform.errors), 1 when the drop file or the
// line cannot be used (a line on platform.errors naming the file or device
// and the reason).
int runSampleDoor(Platform& platform, const std::vector<std::string>& args,
                  const ConsoleIsPort& consoleIsPort = [](int) { return false; });

}  // namespace vel

#endif  // VEL_TOOLS_SAMPLEDOOR_SAMPLE_DOOR_H
