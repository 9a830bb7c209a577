// The local visit: door information file, then the batch chain, on a node
// taken from the pool.
#include "tools/bbshost/local_visit.h"

#include <strings.h>

#include "tools/bbshost/door_info_file.h"
#include "tools/bbshost/node_release.h"
#include "tools/bbshost/node_setup.h"

namespace vel {
namespace {

bool isDoorMenu(const std::string& program) {
  const size_t slash = program.rfind('/');
  return ::strcasecmp(program.c_str() + (slash == std::string::npos ? 0 : slash + 1), "VELPORTA") == 0;
}

}  // namespace

Status runLocalVisit(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                     NodePool& pool, const ProgramRunner& runProgram,
                     const std::function<void(std::string_view)>& screen) {
  const int node = options.node;
  NodeUse use;
  use.caller = "the sysop's terminal";
  if (!pool.takeNode(node, use))
    return Status::failure(kPathFileAccessError, "node " + std::to_string(node))
        .withReason("another bbshost serves it now");
  use = pool.record(node);
  const NodeSetup setup = readNodeSetup(drives, batchFileForNode(options.batchFile, node), node);
  if (!setup.doorsDir.empty()) use.doorsDir = setup.doorsDir;
  // A visit that a stopped host left on the node ends here.
  Status s = releaseNodeDoors(drives.files(), use.doorsDir, node);
  CallerDetails caller = nodeCaller(options, setup);
  if (caller.firstName.empty()) caller.firstName = caller.sysopFirstName;
  if (caller.lastName.empty()) caller.lastName = caller.sysopLastName;
  BatchInterpreter batch(drives, findProgram, screen);
  // The batch file is there before anything is written for the caller.
  if (s.ok()) s = batch.start(batchFileForNode(options.batchFile, node), {});
  if (s.ok()) s = writeDoorInfoFile(drives.files(), node, "COM0", caller);
  ProgramCall call;
  while (s.ok() && batch.next(&call)) {
    if (isDoorMenu(call.program) && call.directory != use.doorsDir) {
      use.doorsDir = call.directory;
      pool.update(use);
    }
    if (!runProgram(call)) break;
  }
  if (s.ok() && batch.ranAway())
    s = Status::failure(kIllegalFunctionCall, batchFileForNode(options.batchFile, node))
            .withReason("the batch ran 10000 lines without starting a program");
  Status released = releaseNodeDoors(drives.files(), use.doorsDir, node);
  pool.release(node);
  return s.ok() ? released : s;
}

}  // namespace vel
