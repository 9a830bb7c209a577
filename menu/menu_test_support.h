// Test helpers of the door menu: a node's files in a scratch directory and
// the expected screens.
#ifndef VEL_MENU_MENU_TEST_SUPPORT_H
#define VEL_MENU_MENU_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "common/clock_text.h"
#include "common/door_menu_file.h"
#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/fault_file_system.h"
#include "common/testing/text_builders.h"
#include "menu/caller_io.h"
#include "menu/menu_state.h"

namespace vel::testing {

// The node configuration of node 1 as the set-up program writes it.
inline std::string nodeConfigText(const std::string& messagesPath = "C:\\RBBS\\MESSAGES",
                                  int nodeCount = 2, int ratioExempt = 100) {
  return crlf({"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE", messagesPath,
               " " + std::to_string(nodeCount) + " ", " " + std::to_string(ratioExempt) + " ",
               "N"});
}

// A door information file for caller JOHN DOE on comPort.
inline std::string doorInfoText(const std::string& comPort = "COM1", int security = 50,
                                int minutes = 60, const std::string& baud = "2400 BAUD,N,8,1") {
  return crlf({"THE VELMORA'S LAIR", "JAMES", "SYSOP", comPort, baud, " 1 ", "JOHN", "DOE",
               "AUSTIN, TX", " 0 ", " " + std::to_string(security) + " ",
               " " + std::to_string(minutes) + " "});
}

inline DoorRecord makeDoor(int minSecurity, const std::string& description) {
  DoorRecord d = blankDoor();
  d.minSecurity = minSecurity;
  d.description = description;
  d.description.resize(33, ' ');
  d.remoteBatFile = "GAME.BAT";
  d.remoteBatFile.resize(12, ' ');
  return d;
}

// n doors "DOOR 1" ... "DOOR n" at minimum security 10.
inline std::vector<DoorRecord> numberedDoors(int n) {
  std::vector<DoorRecord> doors;
  for (int i = 1; i <= n; ++i) doors.push_back(makeDoor(10, "DOOR " + std::to_string(i)));
  return doors;
}

inline void writeDoors(const TempDir& dir, const std::string& name,
                       const std::vector<DoorRecord>& doors) {
  std::string bytes;
  for (const auto& d : doors) {
    auto b = encodeDoor(d);
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  dir.write(name, bytes);
}

// The status frame of THE VELMORA'S LAIR as it goes out on the line (the
// local screen clears with its own sequence after the form feed instead),
// with the status line given.
inline std::string velmoraFrame(const std::string& statusLine) {
  return "\f\r\n"
         "===============================================================================\r\n"
         "=                               VELPORTA  V4.0                                =\r\n"
         "=                             THE VELMORA'S LAIR                              =\r\n" +
         statusLine +
         "\r\n"
         "===============================================================================\r\n"
         "\r\n";
}

// Status lines of ARENAS FOR THE BRAVE for a caller at level 50.
inline const std::string kStatusLeft45 =
    "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 45 =";
inline const std::string kStatusLeft55 =
    "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 55 =";

// A fake platform whose file system is the real one over its scratch
// directory, wrapped so that a test can fail chosen files.
struct MenuFixture {
  MenuFixture() : faulty(*fake.files), platform(makePlatform()), m(platform) {}
  Platform makePlatform() {
    return Platform{fake.clock, fake.console, fake.keyboard,     fake.line,
                    faulty,     fake.waiter,  fake.inheritedLine, fake.errors};
  }
  // The caller is remote on COM<port> with the host's baud line, the line
  // open at the settings start-up takes from it ("2400 BAUD,N,8,1" gives
  // "2400,N,8,1").
  void makeRemote(int port = 2, const std::string& baudLine = "2400 BAUD,N,8,1") {
    m.caller.comPort = "COM" + std::to_string(port);
    m.caller.comNumber = static_cast<float>(port);
    m.caller.baudLine = baudLine;
    const size_t blank = baudLine.find(' ');
    m.caller.lineSettings = baudLine.substr(0, blank) + "," + baudLine.substr(blank + 6);
    fake.line.open(m.caller.comPort + ":" + m.caller.lineSettings);
  }
  // Remote caller JOHN DOE at level 50 on COM2 at 2400, node 1, whose time
  // ends at endMinute on 01-15-1990.
  void remoteJohnDoe(float endMinute) {
    makeRemote();
    m.caller.securityLevel = 50;
    m.caller.firstName = "JOHN";
    m.caller.lastName = "DOE";
    m.caller.fullName = "JOHN DOE";
    m.caller.endDay = static_cast<float>(dayNumber("01-15-1990"));
    m.caller.endMinute = endMinute;
    m.run.nodeText = "1";
    m.run.nodeNumber = 1;
  }
  // Runs f and reports whether the run ended through endProgram.
  template <class F>
  bool ends(F f) {
    try {
      f();
    } catch (const EndOfRun&) {
      return true;
    }
    return false;
  }
  FakePlatform fake;
  FaultyFileSystem faulty;
  Platform platform;
  MenuRun m;
};

}  // namespace vel::testing

#endif  // VEL_MENU_MENU_TEST_SUPPORT_H
