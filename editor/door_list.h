// The door list pager: sixteen doors a screen, list-only or choosing a door.
#ifndef VEL_EDITOR_DOOR_LIST_H
#define VEL_EDITOR_DOOR_LIST_H

#include <cstdint>
#include <string>

#include "editor/editor_run.h"

namespace vel {

inline constexpr int kDoorsPerPage = 16;

// "(  7)  " and the 33 characters of the description as stored; a door
// number of four digits shows as "%1000".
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
