// Writing DOOR<n>.SYS.
//
// The layout is the 52-line one of the DOOR.SYS description that GAP
// published (Rick Greer's 31 lines of 1988, which Kenny Gardner extended in
// 1988 and 1990), as the door kits read it. Where descriptions differ, this
// follows what the door kits accept, and the line says so. Lines this door
// menu has no value for carry the placeholders that hosts conventionally
// write there.
#include "menu/dropfiles/door_sys.h"

#include <algorithm>
#include <cmath>

#include "common/dos_path.h"
#include "common/number_text.h"
#include "common/text_file.h"
#include "common/plain_text.h"
#include "menu/caller_io.h"
#include "menu/caller_stats.h"
#include "menu/dropfiles/calinfo.h"
#include "menu/dropfiles/line_speed.h"

namespace vel {
namespace {

// An unknown date in the file's MM/DD/YY form.
constexpr const char* kUnknownDate = "01/01/90";

// The data bits of the host's baud line as one digit; 8 when it gives none.
std::string doorDataBits(std::string_view baudLine) {
  const std::string bits = dataBits(baudLine);
  return bits.size() == 1 && bits[0] >= '0' && bits[0] <= '9' ? bits : "8";
}

}  // namespace

std::string nodeDirectoryName(const std::string& nodeText) { return "NODE" + nodeText; }

void makeNodeDirectory(MenuRun& m) {
  check(m.platform.files.makeDirectory(nodeDirectoryName(m.run.nodeText)));
}

std::string doorSysFileName(const std::string& nodeText) {
  return nodeDirectoryName(nodeText) + "\\DOOR.SYS";
}

std::string doorName(std::string_view name) {
  return trimRight(name.substr(0, std::min(name.size(), kDoorNameWidth)));
}

std::string callerRecordNumber(MenuRun& m) {
  // The number only helps a door that keeps its players by record; a
  // USERSTAT that cannot be looked at (a messages path on a drive not
  // mapped here) keeps no caller out of a door.
  try {
    UserStatRecord record;
    return std::to_string(findCallerStats(m, &record));
  } catch (const ProgramFailure&) {
    return "0";
  }
}

std::string joinedName(std::string_view first, std::string_view last) {
  std::string name(first);
  if (!last.empty()) name += " " + std::string(last);
  return name;
}

std::string doorAlias(const CallerInfo& caller) {
  if (caller.aliasFirstName.empty()) return caller.fullName;
  return joinedName(caller.aliasFirstName, caller.aliasLastName);
}

std::string minutesLeftNumber(const CallerInfo& caller) {
  return plainNumber(std::floor(caller.minutesRemaining));
}

std::string secondsLeftNumber(const CallerInfo& caller) {
  return plainNumber(std::floor(caller.minutesRemaining * 60.0f));
}

void writeDoorSys(MenuRun& m) {
  const CallerInfo& c = m.caller;
  const std::string record = callerRecordNumber(m);
  makeNodeDirectory(m);
  TextWriter f;
  check(f.create(m.platform.files, doorSysFileName(m.run.nodeText)));
  auto line = [&f](std::string_view text) { check(f.line(text)); };
  const std::string speed = speedNumber(c);
  const std::string hostDir = directoryPart(m.config.messagesPath);

  // 1: the port the door talks on; door kits take the digit at the fourth
  // character and need the colon at the fifth, COM0: being a local caller.
  line("COM" + plainNumber(c.comNumber) + ":");
  line(speed);                                  // 2: connection speed
  line(doorDataBits(c.baudLine));               // 3: data bits ("parity" in GAP's text)
  line(plainNumber(m.run.nodeNumber));          // 4: node
  // 5: GAP's first description has a Y/N "locked at 19200" flag here, later
  // ones the DTE rate. Door kits take a number as the rate and a Y or N as
  // the flag; the port runs at the connection speed, so that is the rate.
  line(speed);
  line("Y");                                    // 6: screen display on
  line("N");                                    // 7: printer off: a node has none
  line("Y");                                    // 8: page bell
  line("Y");                                    // 9: caller alarm
  line(doorName(c.fullName));                   // 10: caller's full name
  line(c.city);                                 // 11: calling from
  line("999-999-9999");                         // 12: home phone
  line("999-999-9999");                         // 13: work/data phone
  line(kPasswordPlaceholder);                   // 14: password
  line(plainNumber(c.securityLevel));           // 15: security level
  line("0");                                    // 16: total times on
  line(kUnknownDate);                           // 17: last date called
  checkTime(m);
  line(secondsLeftNumber(c));                   // 18: seconds left this call
  line(minutesLeftNumber(c));                   // 19: minutes left this call
  line(c.graphicsMode == 0 ? "NG" : "GR");      // 20: graphics
  line("24");                                   // 21: page length
  line("N");                                    // 22: novice mode
  line("");                                     // 23: conferences registered in: none known
  // 24: conference exited from; door kits skip a line holding a comma here as
  // the rest of line 23, so it is a bare number.
  line("0");
  line(kUnknownDate);                           // 25: expiration date
  line(record);                                 // 26: caller's record number
  line("X");                                    // 27: default protocol
  line("0");                                    // 28: total uploads
  line("0");                                    // 29: total downloads
  line("0");                                    // 30: K downloaded today
  line("999999");                               // 31: daily download limit in K
  line(kUnknownDate);                           // 32: caller's birthdate
  // 33 and 34: the host's main and general directories; the host's messages
  // file lies in its main directory.
  line(hostDir);
  line(hostDir);
  line(joinedName(c.sysopFirstName, c.sysopLastName));  // 35: sysop's name
  line(doorName(doorAlias(c)));                 // 36: alias
  line("00:00");                                // 37: next event time
  line("N");                                    // 38: error-correcting connection
  line("N");                                    // 39: ANSI supported, caller in NG mode
  line("Y");                                    // 40: record locking: nodes share doors
  line("7");                                    // 41: BBS default colour
  line("0");                                    // 42: time credits in minutes
  line(kUnknownDate);                           // 43: last new-files scan date
  line(c.menuStartTime.substr(0, 5));           // 44: time of this call (HH:MM)
  line("00:00");                                // 45: time of last call
  line("9999");                                 // 46: most files a day
  line("0");                                    // 47: files downloaded today
  line("0");                                    // 48: total K uploaded
  line("0");                                    // 49: total K downloaded
  line("");                                     // 50: caller's comment
  line("0");                                    // 51: total doors opened
  line("0");                                    // 52: total messages left
  check(f.close());
}

}  // namespace vel
