// Adding, deleting and sorting the doors of the open node. Deletion and sort
// replace the door menu file in one step by a whole new file, so that the
// file always holds every door exactly once.
#ifndef VEL_EDITOR_DOOR_CHANGES_H
#define VEL_EDITOR_DOOR_CHANGES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace vel {

// TE$$<n>.MP, the work file of the node's new door menu file until it
// replaces VELLIST<n>.DEF. It is the node's own: the node's lock already
// keeps every other writer of the node away, so two VELEDITs on different
// nodes never write the same work file (a name shared by all nodes let a
// delete on one node rename the other node's doors into place). A name of
// the node's own rather than a shared one under a second lock: nothing waits
// on another node's editor, and a crash leaves at most this node's work
// file, which nobody reads and the node's next delete or sort empties first.
std::string doorWorkFileName(const std::string& nodeText);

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
