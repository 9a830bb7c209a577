// A door menu run over the fake platform for the drop-file and hand-off tests:
// caller JOHN DOE on node 1 at 21:00 on 01-15-1990, 45 minutes left.
#ifndef VEL_MENU_DROPFILES_DROP_TEST_FIXTURE_H
#define VEL_MENU_DROPFILES_DROP_TEST_FIXTURE_H

#include <string>
#include <vector>

#include "common/clock_text.h"
#include "menu/menu_test_support.h"

namespace vel {

// USERSTAT records, byte for byte, of callers with one call and no messages:
// the name in 33 characters, calls 1, messages 0, ratio 0.0, 23 blanks.
inline std::string userStatBytes(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names)
    out += testing::padded(name, 33) + std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8) +
           testing::blanks(23);
  return out;
}

struct DropFixture : testing::MenuFixture {
  DropFixture() {
    fake.clock.set("01-15-1990", "21:00:00");
    setNodeFileNames(&m.run, "1");
    m.run.nodeNumber = 1;
    CallerInfo& c = m.caller;
    c.bbsName = "THE VELMORA'S LAIR";
    c.sysopFirstName = "ALICE";
    c.sysopLastName = "SYSOP";
    c.comPort = "COM0";
    c.baudLine = "9600 BAUD,N,8,1";
    c.lineSettings = "9600,N,8,1";
    c.lineSixNumber = 1;
    c.firstName = "JOHN";
    c.lastName = "DOE";
    c.fullName = "JOHN DOE";
    c.city = "AUSTIN";
    c.graphicsMode = 1;
    c.securityLevel = 50;
    c.minutesLeft = 50;
    c.menuStartTime = "21:00:00";
    minutesLeftAt("21:00:00", 45);
    m.config.doorBatchName = "DOORS.BAT";
    m.config.logType = 2;
    m.config.doorsTitle = "ARENAS FOR THE BRAVE";
    m.config.messagesPath = "MESSAGES";
    m.config.nodeCount = 2;
    m.config.ratioExemptSecurity = 100;
    m.config.useShell = "N";
  }

  // Sets the caller's end of time so that the time check at clock (today)
  // finds `minutes` left.
  void minutesLeftAt(const std::string& clock, int minutes) {
    const int end = minuteOfDay(clock) + minutes;
    m.caller.endDay = static_cast<float>(dayNumber(fake.clock.dateText()) + end / 1440);
    m.caller.endMinute = static_cast<float>(end % 1440);
  }

  // The file names and lock record of node nodeText.
  void onNode(const std::string& nodeText) {
    setNodeFileNames(&m.run, nodeText);
    m.run.nodeNumber = std::stof(nodeText);
  }

  // The clock at clock on 01-15-1990, the caller's time ending `minutes` later.
  void clockWithMinutesLeft(const std::string& clock, int minutes) {
    fake.clock.set("01-15-1990", clock);
    minutesLeftAt(clock, minutes);
  }

  // Callers that the tests of several drop files share.
  // With ANSI, on node 3 and COM2 at 2400 E,7,1, the run started at 21:07:45
  // and 37 minutes left at 21:10, the host runner's line on descriptor 7, the
  // messages file in C:\RBBS.
  void remoteAnsiCallerOnNode3() {
    onNode("3");
    makeRemote(2, "2400 BAUD,E,7,1");
    fake.inheritedLine.fd = 7;
    m.config.messagesPath = "C:\\RBBS\\MESSAGES";
    m.caller.menuStartTime = "21:07:45";
    clockWithMinutesLeft("21:10:00", 37);
  }
  // Without ANSI, on COM1 at 115200 with 45.5 minutes left, no descriptor.
  void remoteMonoCallerAt115200() {
    makeRemote(1, "115200 BAUD,N,8,1");
    m.caller.graphicsMode = 0;
    m.caller.endMinute += 0.5f;
  }

  std::string read(const std::string& name) const { return fake.dir.read(name); }
  bool exists(const std::string& name) const { return fake.dir.exists(name); }
};

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_DROP_TEST_FIXTURE_H
