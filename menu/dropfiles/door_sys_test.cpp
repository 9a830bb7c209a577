#include "menu/dropfiles/door_sys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <vector>

#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

// NODE1\DOOR.SYS of the fixture's local caller JOHN DOE (COM0 at 9600, ANSI, 45
// minutes left at 21:00, run started at 21:00), line n at index n - 1.
std::vector<std::string> localLines() {
  return {
      "COM0:", "9600", "8", "1", "9600", "Y", "N", "Y", "Y",                      // 1-9
      "JOHN DOE", "AUSTIN", "999-999-9999", "999-999-9999", "QUIXOTRY", "50",    // 10-15
      "0", "01/01/90", "2700", "45", "GR", "24", "N", "", "0", "01/01/90", "0",  // 16-26
      "X", "0", "0", "0", "999999", "01/01/90", "", "", "ALICE SYSOP",          // 27-35
      "JOHN DOE", "00:00", "N", "N", "Y", "7", "0", "01/01/90", "21:00",         // 36-44
      "00:00", "9999", "0", "0", "0", "", "0", "0",                              // 45-52
  };
}

TEST(DoorSys, LocalCaller) {
  DropFixture f;
  f.fake.inheritedLine.fd = 7;
  writeDoorSys(f.m);
  EXPECT_EQ(f.read("NODE1/DOOR.SYS"), testing::crlf(localLines()));
  EXPECT_EQ(localLines().size(), static_cast<size_t>(kDoorSysLines));
}

// Each case changes the local caller and names the lines that differ from
// the local caller's file, by line number.
TEST(DoorSys, RemoteCallers) {
  struct Case {
    std::string name;
    std::function<void(DropFixture&)> setUp;
    std::string file;
    std::map<int, std::string> lines;
  };
  const std::vector<Case> cases = {
      {"ANSI, node 3 on COM2 at 2400 E,7,1, 37 minutes at 21:10",
       [](DropFixture& f) { f.remoteAnsiCallerOnNode3(); },
       "NODE3/DOOR.SYS",
       {{1, "COM2:"}, {2, "2400"}, {3, "7"}, {4, "3"}, {5, "2400"}, {18, "2220"}, {19, "37"},
        {33, "C:\\RBBS\\"}, {34, "C:\\RBBS\\"}, {44, "21:07"}}},
      {"no ANSI, COM1 at 115200, 45.5 minutes left",
       [](DropFixture& f) { f.remoteMonoCallerAt115200(); },
       "NODE1/DOOR.SYS",
       {{1, "COM1:"}, {2, "115200"}, {5, "115200"}, {18, "2730"}, {19, "45"}, {20, "NG"}}},
      {"no ANSI, a baud line without speed or data bits",
       [](DropFixture& f) {
         f.makeRemote(2, "2400 BAUD,N,");
         f.m.caller.lineSettings = "LOCAL";
         f.m.caller.graphicsMode = 0;
       },
       "NODE1/DOOR.SYS",
       {{1, "COM2:"}, {2, "0"}, {5, "0"}, {20, "NG"}}},
      {"a 31-character name and a 43-character alias, cut to 30",
       [](DropFixture& f) {
         f.m.caller.fullName = "JOHNATHAN-PAUL MACGILLICUDDY XV";
         f.m.caller.aliasFirstName = "THE MOST EXCELLENT AND";
         f.m.caller.aliasLastName = "UNDEFEATED WIZARDESS";
       },
       "NODE1/DOOR.SYS",
       {{10, "JOHNATHAN-PAUL MACGILLICUDDY X"}, {36, "THE MOST EXCELLENT AND UNDEFEA"}}},
      {"the caller's USERSTAT record beside the messages file, the second",
       [](DropFixture& f) {
         f.m.config.messagesPath = "RBBS\\MESSAGES";
         ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
         f.fake.dir.write("RBBS/USERSTAT", userStatBytes({"JANE ROE", "JOHN DOE", "JOHN DOE"}));
       },
       "NODE1/DOOR.SYS",
       {{26, "2"}, {33, "RBBS\\"}, {34, "RBBS\\"}}},
      {"a messages path on a drive that is not mapped: no record, no failure",
       [](DropFixture& f) { f.m.config.messagesPath = "Q:\\RBBS\\MESSAGES"; },
       "NODE1/DOOR.SYS",
       {{33, "Q:\\RBBS\\"}, {34, "Q:\\RBBS\\"}}},
      {"a USERSTAT without the caller",
       [](DropFixture& f) {
         f.m.config.messagesPath = "RBBS\\MESSAGES";
         ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
         f.fake.dir.write("RBBS/USERSTAT", userStatBytes({"JANE ROE"}));
       },
       "NODE1/DOOR.SYS",
       {{33, "RBBS\\"}, {34, "RBBS\\"}}},
      {"the node's directory there already, in lower case",
       [](DropFixture& f) { ::mkdir(f.fake.dir.file("node1").c_str(), 0755); },
       "node1/DOOR.SYS",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFixture f;
    c.setUp(f);
    writeDoorSys(f.m);
    std::vector<std::string> lines = localLines();
    for (const auto& [n, text] : c.lines) lines[static_cast<size_t>(n - 1)] = text;
    EXPECT_EQ(f.read(c.file), testing::crlf(lines));
  }
}

// Names as a host and a user-name file may give them; the door gets the
// caller's own name, the alias of the user-name file and the sysop's name
// unchanged.
TEST(DoorSys, NamesWithBlanksAndPunctuation) {
  DropFixture f;
  CallerInfo& c = f.m.caller;
  c.firstName = "ZORK";
  c.lastName = "THE GREAT, III";
  c.aliasFirstName = "ZORK";
  c.aliasLastName = "THE GREAT, III";
  c.fullName = "MARY ANN O'NEIL-SMITH";
  c.city = "ST. PAUL, MN";
  c.sysopFirstName = "JEAN-LUC";
  c.sysopLastName = "D'ARCY JR.";
  writeDoorSys(f.m);
  std::vector<std::string> lines = localLines();
  lines[9] = "MARY ANN O'NEIL-SMITH";
  lines[10] = "ST. PAUL, MN";
  lines[34] = "JEAN-LUC D'ARCY JR.";
  lines[35] = "ZORK THE GREAT, III";
  EXPECT_EQ(f.read("NODE1/DOOR.SYS"), testing::crlf(lines));

  // An alias without a last name and a sysop without one: no trailing blank.
  DropFixture g;
  g.m.caller.aliasFirstName = "GANDALF";
  g.m.caller.sysopLastName = "";
  writeDoorSys(g.m);
  lines = localLines();
  lines[34] = "ALICE";
  lines[35] = "GANDALF";
  EXPECT_EQ(g.read("NODE1/DOOR.SYS"), testing::crlf(lines));
}

TEST(DoorSys, TimeUpLeavesTheLinesBeforeTheTimeLines) {
  DropFixture f;
  f.fake.clock.set("01-15-1990", "21:45:00");
  EXPECT_TRUE(f.ends([&] { writeDoorSys(f.m); }));
  std::vector<std::string> lines = localLines();
  lines.resize(17);
  EXPECT_EQ(f.read("NODE1/DOOR.SYS"), testing::crlf(lines));
}

}  // namespace
}  // namespace vel
