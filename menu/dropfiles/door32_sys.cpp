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
// for door32.sys in lower case on systems whose names have case: the node
// number in the name means a door is told the name anyway.
std::string door32SysFileName(const std::string& nodeText) {
  return "DOOR32" + nodeText + ".SYS";
}

void writeDoor32Sys(MenuRun& m) {
  const CallerInfo& c = m.caller;
  const bool remote = m.remote();
  TextWriter f;
  check(f.create(m.platform.files, door32SysFileName(m.run.nodeText)));
  auto line = [&f](std::string_view text) { check(f.line(text)); };
  line(remote ? "1" : "0");  // 1: comm type, 0 local, 1 serial
  // 2: the handle of the caller's line, which the door inherits from the host
  // runner as this program does; 0 when there is none.
  line(std::to_string(remote ? m.platform.inheritedLine.descriptor() : 0));
  line(speedNumber(c));                 // 3: connection speed
  line(kProgramId);                     // 4: BBS software name and version
  line("0");                            // 5: caller's record number: not known
  line(c.fullName);                     // 6: caller's real name
  line(doorAlias(c));                   // 7: handle
  line(plainNumber(c.securityLevel));   // 8: security level
  checkTime(m);
  line(minutesLeftNumber(c));           // 9: minutes left
  line(c.graphicsMode == 0 ? "0" : "1");  // 10: emulation, 0 ASCII, 1 ANSI
  line(plainNumber(m.run.nodeNumber));  // 11: node
  check(f.close());
}

}  // namespace vel
