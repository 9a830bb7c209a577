// The run function of VELPORTA.
#include "menu/run_menu.h"

#include "common/number_text.h"
#include "menu/caller_io.h"
#include "menu/door_menu.h"
#include "menu/hand_off.h"
#include "menu/startup.h"

namespace vel {

std::string failureReport(const Status& failure) {
  return "ERROR: " + printedNumber(static_cast<float>(failure.code())) + " IN LINE: " +
         printedNumber(0);
}

int runMenu(Platform& platform, const std::vector<std::string>& args) {
  MenuRun m(platform);
  int status = 0;
  try {
    startUp(m, args);
    checkCarrier(m);
    const DoorRecord door = runDoorMenu(m);
    handOffDoor(m, door);
  } catch (const ProgramFailure& failure) {
    // The host's batch runs any RCTTY<n>.BAT it finds: after a failure
    // report none may start a door (one written by this run before the
    // failure, or an earlier run's that start-up did not get to remove).
    if (!m.run.doorBatchFile.empty()) platform.files.remove(m.run.doorBatchFile);
    printLocalLine(m, failureReport(failure.status));
    platform.console.flush();  // the report stands before the line on a shared terminal
    platform.errors.writeLine(failureLine("VELPORTA", failure.status));
    status = 1;
    closeRun(m);
  } catch (const EndOfRun&) {
    // endProgram has closed the run.
  }
  return status;
}

}  // namespace vel
