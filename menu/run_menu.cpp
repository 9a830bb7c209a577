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
  try {
    try {
      startUp(m, args);
      checkCarrier(m);
      const DoorRecord door = runDoorMenu(m);
      handOffDoor(m, door);
    } catch (const ProgramFailure& failure) {
      printLocalLine(m, failureReport(failure.status));
      endProgram(m);
    }
  } catch (const EndOfRun&) {
  }
  return 0;
}

}  // namespace vel
