// The door menu: the node's doors that the caller's security level allows,
// 15 to a page under the status frame, and the caller's choice of one.
#ifndef VEL_MENU_DOOR_MENU_H
#define VEL_MENU_DOOR_MENU_H

#include "common/door_menu_file.h"
#include "menu/menu_state.h"

namespace vel {

// Lists the doors and reads the caller's choice until a door passes its
// security level and every access rule; returns that door. Ends the run
// (endProgram) when the caller types E, hangs up or runs out of time.
DoorRecord runDoorMenu(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_DOOR_MENU_H
