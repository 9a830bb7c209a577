// What the sample door takes from the drop file it is named: the caller's
// name, the minutes left, the graphics setting and the caller's port.
#ifndef VEL_TOOLS_SAMPLEDOOR_DROP_FILE_READER_H
#define VEL_TOOLS_SAMPLEDOOR_DROP_FILE_READER_H

#include <string>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

enum class DropKind { kUnknown, kDorInfo, kPcBoard, kCalInfo, kDoorSys, kDoor32 };

// The kind a drop file's name tells, without regard to case: DORINFO*.DEF,
// PCBOARD*.SYS, CALINFO*.BBS or CALLINFO.BBS, DOOR32*.SYS, DOOR*.SYS (the
// last component of a DOS name; NODE1\DOOR32.SYS is a DOOR32.SYS).
DropKind dropKindOf(const std::string& name);

struct DoorCaller {
  std::string name;  // "JOHN DOE"
  int minutesLeft = 0;
  bool ansi = false;
  int comNumber = 0;  // 0 for a local caller

  bool operator==(const DoorCaller&) const = default;
};

// Reads the drop file name of its kind. A PCBOARD<n>.SYS of version 12
// carries no port: it is taken from line 44 of the PCBOARD<n>.DAT beside it.
// A DOOR32.SYS of comm type 1 names the line by an inherited handle, and
// the sample door talks on COM1, the same line under the host runner; one of
// comm type 0 names no port: the door talks on its standard input and
// output, a local caller's screen or (after CTTY COM1) a remote one's line.
// kInputPastEnd for a file too short for its kind, kBadFileName for a name
// of no known kind.
Status readDropFile(FileSystem& fs, const std::string& name, DoorCaller* caller);

}  // namespace vel

#endif  // VEL_TOOLS_SAMPLEDOOR_DROP_FILE_READER_H
