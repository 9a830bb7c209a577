// The door list pager: sixteen doors a screen, list-only or choosing a door.
#ifndef VEL_EDITOR_DOOR_LIST_H
#define VEL_EDITOR_DOOR_LIST_H

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace vel {

inline constexpr int kDoorsPerPage = 16;

// A stored text field as the sysop's screen shows it, in the field's width:
// a control byte (0 to 31, 127, and 128 to 159, which terminals take as
// control codes too) is made visible, as ^ and a character (^M for CR, ^[
// for ESC, ^? for DEL) or M- and those (M-^[ for 155), so that no door
// record drives the sysop's terminal. What does not fit the width is left
// out, a visible form whole or not at all, and blanks fill it. Only the
// screen changes: the stored field keeps its bytes.
std::string shownText(std::string_view stored, size_t width);

// "(  7)  " and the 33 characters of the description as stored (shownText);
// a door number of four digits shows as "%1000".
std::string doorListLine(int64_t n, const std::string& description);

// The door a typed line names: its numeric value when above 0 and at most
// doorCount, rounded half to even; 0 (no choice) otherwise, a value that
// rounds to 0 included.
int64_t chosenDoor(const std::string& typed, int64_t doorCount);

// Lists the doors of the open node. With allowChoice, returns whether a door
// was chosen; currentDoor and recordBuffer then hold it. A node without doors
// shows its message, pauses three seconds and returns false.
bool listDoors(EditorRun& e, bool allowChoice);

}  // namespace vel

#endif  // VEL_EDITOR_DOOR_LIST_H
