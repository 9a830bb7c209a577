// The local visit: door information file, then the batch chain.
#include "tools/bbshost/local_visit.h"

#include "tools/bbshost/door_info_file.h"

namespace vel {

Status runLocalVisit(const HostOptions& options, const DosDrives& drives, const ProgramFinder& findProgram,
                     const ProgramRunner& runProgram, const std::function<void(std::string_view)>& screen) {
  CallerDetails caller = options.caller;
  if (caller.firstName.empty()) caller.firstName = caller.sysopFirstName;
  if (caller.lastName.empty()) caller.lastName = caller.sysopLastName;
  Status s = writeDoorInfoFile(drives.files(), options.node, "COM0", caller);
  if (!s.ok()) return s;
  BatchInterpreter batch(drives, findProgram, screen);
  s = batch.start(batchFileForNode(options.batchFile, options.node), {});
  if (!s.ok()) return s;
  ProgramCall call;
  while (batch.next(&call)) {
    if (!runProgram(call)) break;
  }
  return Status();
}

}  // namespace vel
