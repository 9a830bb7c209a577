// The door's own access rules, run in order on a door the caller picked and
// whose security level the caller meets: allowed callers (with alias names),
// opening hours, message/call ratio, ANSI graphics, the one-node lock.
#ifndef VEL_MENU_ACCESS_RULES_H
#define VEL_MENU_ACCESS_RULES_H

#include <string_view>

#include "common/door_menu_file.h"
#include "menu/menu_state.h"

namespace vel {

// True when the door passes every rule; the lock (if the door has one) is
// then set and the alias names (if any) are in the caller's data. A refusal
// shows its message (the ANSI rule excepted) and pauses 3 seconds. indent is
// the blank text the menu puts before its prompts now; the ANSI question uses
// it.
bool checkDoorAccess(MenuRun& m, const DoorRecord& door, std::string_view indent);

}  // namespace vel

#endif  // VEL_MENU_ACCESS_RULES_H
