// The telnet listener: callers on one address, one node each from the node
// pool, all served by one poll loop; and the signals that end the host.
#ifndef VEL_TOOLS_BBSHOST_POSIX_LISTENER_H
#define VEL_TOOLS_BBSHOST_POSIX_LISTENER_H

#include <string>
#include <vector>

#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/dos_drives.h"
#include "tools/bbshost/host_options.h"

namespace vel {

// Listens on options.listenAddress and listenPort, prints "listening on
// ADDRESS:PORT" when ready and serves callers until SIGINT or SIGTERM,
// which hang up every node, wait for their programs (killing any still
// running kHangUpGrace later) and end it. The nodes 1..nodeCount are taken
// from the pool file in the host's directory (the current one); the ones no
// other host holds are freed first. Returns the exit status (0, or 1 when
// it cannot listen or open the pool).
int runListener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram);

// Runs one program of a local visit at the host's terminal and waits for it;
// false once SIGINT or SIGTERM has reached the host (the batch stops there).
bool runLocalProgram(const ProgramCall& call);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_LISTENER_H
