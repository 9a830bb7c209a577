// Adding, deleting and sorting the doors of the open node. Deletion and sort
// replace the door menu file in one step by a whole new file, so that the
// file always holds every door exactly once.
#ifndef VEL_EDITOR_DOOR_CHANGES_H
#define VEL_EDITOR_DOOR_CHANGES_H

#include <array>
#include <cstdint>
#include <vector>

#include "editor/editor_run.h"

namespace vel {

// The temporary door menu file that replaces VELLIST<n>.DEF.
inline constexpr const char kTempDoorFile[] = "TE$$.MP";

using DoorBytes = std::array<uint8_t, kDoorRecordSize>;

// recordBuffer becomes the blank new door.
void clearRecord(EditorRun& e);

// The order in which the door menu's exchange sort leaves the doors: for
// every record i, each later record j whose description (all 33 bytes, by
// byte code) is smaller is exchanged with i. Returns, for each new position,
// the index of the door that ends up there. Equal descriptions are never
// exchanged with each other but may change places through a third door.
std::vector<size_t> exchangeSortOrder(const std::vector<DoorBytes>& doors);

// Menu item 2: a new door filled in through the form, appended on F1.
void addDoor(EditorRun& e);

// Menu item 3: a door chosen from the list, shown, and removed after a yes.
void deleteDoor(EditorRun& e);

// Menu item 5: the doors in order of their descriptions. Nothing is written
// when there are fewer than two doors or the order stays as it is.
void sortDoors(EditorRun& e);

}  // namespace vel

#endif  // VEL_EDITOR_DOOR_CHANGES_H
