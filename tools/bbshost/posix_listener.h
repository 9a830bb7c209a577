// The host's ways of taking callers: telnet callers on a listening address,
// one caller on standard input and output (an SSH server's command, a socket
// handed by systemd or inetd), and a local visit's programs.
#ifndef VEL_TOOLS_BBSHOST_POSIX_LISTENER_H
#define VEL_TOOLS_BBSHOST_POSIX_LISTENER_H

#include <string>
#include <vector>

#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/dos_drives.h"
#include "tools/bbshost/host_options.h"

namespace vel {

// Listens on options.listenAddress and listenPort, prints "listening on
// ADDRESS:PORT" when ready, with options.webPort serves the web terminal
// too (or alone) and serves callers until SIGINT or SIGTERM,
// which hang up every node, wait for their programs (killing any still
// running kHangUpGrace later) and end it. Returns the exit status (0, or 1
// when it cannot serve: the pool, a node's batch file, the address).
int runListener(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram);

// The host's own log of a caller on standard input and output, when its
// standard error is the caller's line as well.
inline constexpr const char* kStdioLogFileName = "BBSHOST.LOG";

// Serves the one caller on standard input and output (a terminal is set
// raw while it lasts; with options.telnet it is a socket that speaks
// telnet) on a node of the pool, and ends with the visit. A closed input,
// SIGHUP, SIGINT or SIGTERM hangs the caller up. The call log line and the
// host's messages go to standard error, or, when that is the caller's line
// too, to BBSHOST.LOG in the host's directory. Returns the exit status.
int runStdio(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram);

// Serves the caller a parent BBS hands the door menu, as its drop file at
// options.dropFile tells (readParentDropFile): no name is asked nor claimed,
// the node is --node or else the parent's when the file names one, and the
// caller's line is the socket a DOOR32.SYS hands (telnet spoken on it with
// options.telnet) or else standard input and output, as with runStdio. The parent's line is left as it was
// found, never hung up by the host. Returns the exit status (1, with the
// reason on standard error, when the drop file cannot be read).
int runParentDoor(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram);

// Runs one program of a local visit at the host's terminal and waits for it;
// false once SIGINT or SIGTERM has reached the host (the batch stops there).
bool runLocalProgram(const ProgramCall& call);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_LISTENER_H
