// Starting the programs of a node's batch as child processes, and the
// pseudo-terminal that is a remote node's serial line.
#ifndef VEL_TOOLS_BBSHOST_POSIX_CHILD_H
#define VEL_TOOLS_BBSHOST_POSIX_CHILD_H

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "tools/bbshost/batch_interpreter.h"

namespace vel {

// The descriptor at which a program finds its node's line (VEL_LINE_FD).
inline constexpr int kChildLineFd = 3;

struct ChildSetup {
  ProgramCall call;
  int input = 0;    // becomes descriptor 0
  int output = 1;   // becomes descriptors 1 and 2
  int lineFd = -1;  // becomes kChildLineFd when not -1
  std::vector<std::pair<std::string, std::string>> env;  // added to the host's
  bool ownSession = false;  // a session of its own: no controlling terminal
  // With ownSession and lineFd: the line (a terminal) becomes the child's
  // controlling terminal, so that its hang-up reaches the child as SIGHUP.
  // A line that has hung up already cannot be one; the child starts without.
  bool lineControls = false;
};

// Starts the program in call.directory; the child's signal dispositions and
// mask are the defaults. A failure (with the system's reason) when it cannot
// be run, in which case no child is left.
Status startChild(const ChildSetup& setup, pid_t* pid);

// Waits for the child to end and returns its exit status (-1 when a signal
// ended it). An interrupted wait goes on.
int waitChild(pid_t pid);

// A node's serial line: a pseudo-terminal whose master the host holds and
// whose slave (raw, no echo) stays open in the host for the whole visit.
struct NodeLine {
  int master = -1;  // non-blocking
  int slave = -1;
  std::string slaveName;
  struct termios modes = {};  // as the line was opened
};

Status openNodeLine(NodeLine* line);
// Sets the line's modes back to those it was opened with (raw, a read waits
// for a byte): each program of the visit finds the line so, whatever the one
// before it left (the door menu's reads that never wait would give a Linux
// door the end of its input at once).
void resetLineModes(const NodeLine& line);
// Closes the master: the programs on the slave see the carrier drop. The
// slave's name goes with the master; the slave the host keeps (the programs'
// VEL_LINE_FD) stays hung up, and a later program of the visit that cannot
// open VEL_COM1 opens that as its line, without a carrier.
void hangUpLine(NodeLine* line);
void closeLine(NodeLine* line);

// Raises this process's limit of open descriptors to its hard limit: a
// listener holds four for every node (the caller's socket, the line's two
// sides, the node's log). The programs it starts get the limit it had.
void raiseDescriptorLimit();

// The directory that holds the running program ("" when it cannot be told).
std::string ownDirectory();

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_CHILD_H
