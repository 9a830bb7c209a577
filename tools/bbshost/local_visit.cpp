// The local visit: door information file, then the batch chain.
#include "tools/bbshost/local_visit.h"

#include "common/platform/posix_platform.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {

Status runLocalVisit(const HostOptions& options, const std::string& hostDir, const DosDrives& drives,
                     const std::vector<std::string>& programDirs, const ProgramRunner& runProgram,
                     const std::function<void(std::string_view)>& screen) {
  CallerDetails caller = options.caller;
  if (caller.firstName.empty()) caller.firstName = caller.sysopFirstName;
  if (caller.lastName.empty()) caller.lastName = caller.sysopLastName;
  auto fs = makePosixFileSystem(hostDir);
  Status s = writeDoorInfoFile(*fs, options.node, "COM0", caller);
  if (!s.ok()) return s;
  BatchInterpreter batch(drives, programDirs, screen);
  s = batch.start(batchFileForNode(options.batchFile, options.node), {});
  if (!s.ok()) return s;
  ProgramCall call;
  while (batch.next(&call)) {
    if (!runProgram(call)) break;
  }
  return Status();
}

}  // namespace vel
