// The state of one run of VELEDIT: the open node's door menu file, its door
// count as the editor keeps it, and the door being listed, shown or edited.
#ifndef VEL_EDITOR_EDITOR_STATE_H
#define VEL_EDITOR_EDITOR_STATE_H

#include <cstdint>
#include <memory>
#include <string>

#include "common/door_menu_file.h"
#include "common/platform/platform.h"

namespace vel {

// Thrown by endEditor; caught only by runEditor, which then returns.
struct EditorEnd {};

struct EditorRun {
  explicit EditorRun(Platform& p) : platform(p) {}
  Platform& platform;
  std::string nodeText;     // the node number as typed
  std::string doorMenuName; // VELLIST<n>.DEF of the open node
  DoorMenuFile doorMenu;    // at most one node open at a time
  // The lock of the open node's lock file VELLIST<n>.LCK, which keeps a
  // second VELEDIT off the node while it is open here.
  std::unique_ptr<File> nodeHold;
  // Set from the file length when the node is opened and kept by add and
  // delete; an add takes it from the file as it stands before it appends.
  int64_t doorCount = 0;
  int64_t currentDoor = 0;
  DoorRecord recordBuffer;
};

// A typed line through the keyboard, blanks before and after it dropped.
// Ends the program (endEditor) when the input has ended.
std::string readTrimmedLine(EditorRun& e);

// Whether a typed answer means yes: its first character, upper-cased, is Y.
bool answersYes(const std::string& answer);

// Closes all files and ends the run normally; does not return.
[[noreturn]] void endEditor(EditorRun& e);

}  // namespace vel

#endif  // VEL_EDITOR_EDITOR_STATE_H
