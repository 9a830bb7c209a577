// Door hand-off: the accepted door's drop file, RCTTY<n>.BAT and the log entry.
#ifndef VEL_MENU_HAND_OFF_H
#define VEL_MENU_HAND_OFF_H

#include <string>
#include <string_view>

#include "common/door_menu_file.h"
#include "menu/menu_state.h"

namespace vel {

// Writes the drop file for the door's bbsType, RCTTY<n>.BAT and the log entry,
// and ends the run; does not return. A time check inside the drop-file writer
// may end the run first, and then no RCTTY<n>.BAT exists. A batch file name
// (the door's, the node's) or node text holding a control character is a
// bad file name, raised before anything is shown or written.
[[noreturn]] void handOffDoor(MenuRun& m, const DoorRecord& door);

// A caller's name as it stands on the command line of RCTTY<n>.BAT, as
// exactly one word: the characters the DOS command interpreter gives a
// meaning of its own (| < > % & ^ and control bytes other than tab, the
// 8-bit ones 128 to 159 among them) are
// left out, so a name cannot change what the line runs; the characters it
// splits arguments at (blank, tab, ; , =) are dropped at either end and
// become "_" inside, so a name cannot add or shift the door's arguments; a
// name that comes out empty is "_".
std::string commandLineName(std::string_view name);

}  // namespace vel

#endif  // VEL_MENU_HAND_OFF_H
