// Writing DOOR32<n>.SYS, in the layout of the DOOR32 Revision 1
// description (Mystic BBS, 2000/2001), which the Door32 kits and OpenDoors
// read.
#include "menu/dropfiles/door32_sys.h"

#include "common/number_text.h"
#include "common/text_file.h"
#include "menu/caller_io.h"
#include "menu/dropfiles/door_sys.h"
#include "menu/dropfiles/line_speed.h"

namespace vel {
namespace {

// Line 4, the host program's name and version.
constexpr const char* kProgramId = "VELPORTA 4.0";

}  // namespace

// Upper case like every file of the door menu, although the description asks
// for door32.sys in lower case on systems whose names have case: the door
// kits find it without regard to case, and a door is told its path anyway.
std::string door32SysFileName(const std::string& nodeText) {
  return nodeDirectoryName(nodeText) + "\\DOOR32.SYS";
}

void writeDoor32Sys(MenuRun& m) {
  const CallerInfo& c = m.caller;
  const std::string record = callerRecordNumber(m);
  makeNodeDirectory(m);
  TextWriter f;
  check(f.create(m.platform.files, door32SysFileName(m.run.nodeText)));
  auto line = [&f](std::string_view text) { check(f.line(text)); };
  // 1 and 2: comm type and handle. A remote caller's line reaches a Linux
  // door as its standard input and output (the door batch's CTTY COM1),
  // which the door kits take as comm type 0 with handle 0 (any other handle
  // of type 0 is taken for an open port, and refused); a host runner that
  // hands the caller's socket itself (VEL_LINE_FD) has it handed on as a
  // telnet line.
  InheritedLine& inherited = m.platform.inheritedLine;
  const bool socket = m.remote() && inherited.descriptor() > 0 && inherited.isSocket();
  line(socket ? "2" : "0");
  line(socket ? std::to_string(inherited.descriptor()) : "0");
  line(speedNumber(c));                 // 3: connection speed
  line(kProgramId);                     // 4: BBS software name and version
  line(record);                         // 5: caller's record number
  line(doorName(c.fullName));           // 6: caller's real name
  line(doorName(doorAlias(c)));         // 7: handle
  line(plainNumber(c.securityLevel));   // 8: security level
  checkTime(m);
  line(minutesLeftNumber(c));           // 9: minutes left
  line(c.graphicsMode == 0 ? "0" : "1");  // 10: emulation, 0 ASCII, 1 ANSI
  line(plainNumber(m.run.nodeNumber));  // 11: node
  check(f.close());
}

}  // namespace vel
