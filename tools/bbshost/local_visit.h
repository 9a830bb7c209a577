// A local visit: the caller at the host's own terminal.
#ifndef VEL_TOOLS_BBSHOST_LOCAL_VISIT_H
#define VEL_TOOLS_BBSHOST_LOCAL_VISIT_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/dos_drives.h"
#include "tools/bbshost/host_options.h"

namespace vel {

// How a visit's programs run: true when the batch may go on afterwards.
using ProgramRunner = std::function<bool(const ProgramCall&)>;

// Writes the caller's DORINFO<n>.DEF (COM0) in the file system's own directory
// (the host's), then runs the node's batch file from there to its end, each
// program through runProgram and the interpreter's own output to screen. A
// caller without names given is the sysop. A failure when the file cannot be
// written or the batch file cannot be read.
Status runLocalVisit(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                     const ProgramRunner& runProgram, const std::function<void(std::string_view)>& screen);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_LOCAL_VISIT_H
