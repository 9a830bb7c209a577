// Door hand-off: the accepted door's drop file, RCTTY<n>.BAT and the log entry.
#ifndef VEL_MENU_HAND_OFF_H
#define VEL_MENU_HAND_OFF_H

#include "common/door_menu_file.h"
#include "menu/menu_run.h"

namespace vel {

// Writes the drop file for the door's bbsType, RCTTY<n>.BAT and the log entry,
// and ends the run; does not return.
[[noreturn]] void handOffDoor(MenuRun& m, const DoorRecord& door);

}  // namespace vel

#endif  // VEL_MENU_HAND_OFF_H
