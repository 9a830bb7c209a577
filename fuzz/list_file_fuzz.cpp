// Fuzz target: the sysop's list files, VELACCS and a door's user-name file,
// of any bytes, searched for any caller: the run either finds its answer or
// stops with a failure report (a list that ends without its EOF pair).
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/door_menu_file.h"
#include "fuzz/fuzz_input.h"
#include "menu/access_rules.h"
#include "menu/caller_io.h"
#include "menu/menu_state.h"
#include "menu/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the list file's bytes, the caller's first name, last name.
  const auto parts = vel::fuzzing::splitParts(data, size, 3);
  vel::fuzzing::FuzzPlatform fp;
  vel::Platform p = fp.platform();
  fp.files.put("VELACCS", parts[0]);
  fp.files.put("NAMES.LST", parts[0]);

  vel::MenuRun m(p);
  vel::setNodeFileNames(&m.run, "1");
  m.caller.firstName = parts[1];
  m.caller.lastName = parts[2];
  m.caller.fullName = parts[1] + " " + parts[2];
  m.caller.securityLevel = 10;
  m.caller.endDay = 1e6f;  // the caller's time does not run out here
  try {
    vel::applySecurityOverride(m);
  } catch (const vel::ProgramFailure& f) {
    if (f.status.code() != vel::kInputPastEnd || f.status.detail() != "VELACCS") __builtin_trap();
  }

  vel::DoorRecord door = vel::blankDoor();
  door.useUserNameFile = "Y";
  door.userNameFile = "NAMES.LST   ";
  try {
    if (!vel::checkDoorAccess(m, door, "")) {
      if (!m.caller.aliasFirstName.empty() || !m.caller.aliasLastName.empty()) __builtin_trap();
    }
  } catch (const vel::ProgramFailure& f) {
    if (f.status.code() != vel::kInputPastEnd || f.status.detail() != "NAMES.LST") __builtin_trap();
  }
  return 0;
}
