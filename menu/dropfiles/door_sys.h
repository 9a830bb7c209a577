// DOOR<n>.SYS: the 52-line DOOR.SYS drop file that most doors written since
// the early 1990s read, for doors of bbsType "DOORSY".
#ifndef VEL_MENU_DROPFILES_DOOR_SYS_H
#define VEL_MENU_DROPFILES_DOOR_SYS_H

#include <string>
#include <string_view>

#include "menu/menu_state.h"

namespace vel {

inline constexpr int kDoorSysLines = 52;

// "NODE" + nodeText: the node's own directory under the doors directory,
// where the drop files that door kits find by their plain name go.
std::string nodeDirectoryName(const std::string& nodeText);

// Creates the node's directory when there is none.
void makeNodeDirectory(MenuRun& m);

// "NODE<n>\DOOR.SYS".
std::string doorSysFileName(const std::string& nodeText);

// The longest name of the name and alias lines of DOOR.SYS and DOOR32.SYS:
// door kits read them into fields of 35 bytes or less, and a longer one runs
// into the lines after it.
inline constexpr size_t kDoorNameWidth = 30;

// name cut to kDoorNameWidth, blanks at the cut's end dropped.
std::string doorName(std::string_view name);

// The caller's record number for a door: the number of the caller's
// USERSTAT record, "0" when there is none or USERSTAT cannot be read.
std::string callerRecordNumber(MenuRun& m);

// First and last name joined by one blank; the first alone when there is no
// last name.
std::string joinedName(std::string_view first, std::string_view last);

// The name the caller goes by in the door: the alias names of a user-name file
// when the access rules set them, otherwise fullName.
std::string doorAlias(const CallerInfo& caller);

// Whole minutes and seconds left, rounded down so that a door never gives the
// caller more time than the menu has.
std::string minutesLeftNumber(const CallerInfo& caller);
std::string secondsLeftNumber(const CallerInfo& caller);

// Creates NODE<n>\DOOR.SYS anew (and the node's directory when missing) and
// writes its 52 lines. The time check before the
// time lines (18 and 19) may end the run with seventeen lines written.
void writeDoorSys(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_DOOR_SYS_H
