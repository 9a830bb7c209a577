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
#include "tools/bbshost/posix_node_pool.h"

namespace vel {

// How a visit's programs run: true when the batch may go on afterwards.
using ProgramRunner = std::function<bool(const ProgramCall&)>;

// Takes node options.node from the pool and frees what a visit left there
// (its lock record, its RCTTY<n>.BAT); reads the node's batch file, writes
// the caller's DORINFO<n>.DEF (COM0) in the file system's own directory (the
// host's), then runs the batch from drives' current directory to its end,
// each program through runProgram and the interpreter's own output to
// screen; at the end frees the node again. A caller without names given is
// the sysop. A failure when another host serves the node, the batch file
// cannot be read, the file cannot be written, or the batch ran away.
Status runLocalVisit(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                     NodePool& pool, const ProgramRunner& runProgram,
                     const std::function<void(std::string_view)>& screen);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_LOCAL_VISIT_H
