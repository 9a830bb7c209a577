#include "menu/hand_off.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "common/failure.h"
#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

using testing::blanks;
using testing::crlf;

DoorRecord arena(const std::string& bbsType) {
  DoorRecord d = blankDoor();
  d.description = "ARENA OF DEATH" + blanks(19);
  d.remoteBatFile = "ARENA.BAT" + blanks(3);
  d.bbsType = (bbsType + blanks(6)).substr(0, 6);
  return d;
}

// Hands the door off and expects the run to end there.
void handOff(DropFixture& f, const DoorRecord& door) {
  EXPECT_TRUE(f.ends([&] { handOffDoor(f.m, door); }));
}

TEST(HandOff, DoorBatchForms) {
  struct Case {
    std::string name;
    std::string bbsType;
    bool remote;
    std::string useShell, localBatFile, remoteBatFile, doorBatchName;
    std::string batch;
  };
  const std::vector<Case> cases = {
      {"shell", "PCB14", true, "Y", "", "ARENA.BAT", "DOORS.BAT",
       "COMMAND /C ARENA.BAT 1\r\nDOORS.BAT\r\n"},
      {"quick", "QUICK", true, "N", "", "ARENA.BAT", "DOORS.BAT",
       "ARENA.BAT JOHN DOE 45 2\r\nDOORS.BAT\r\n"},
      {"quick shell", "QUICK", true, "Y", "", "ARENA.BAT", "DOORS.BAT   ",
       "COMMAND /C ARENA.BAT JOHN DOE 45 2\r\nDOORS.BAT\r\n"},
      {"lower-case y", "WC1", true, "y", "", "ARENA.BAT", "DOORS.BAT", "ARENA.BAT 1\r\nDOORS.BAT\r\n"},
      {"local", "", false, "N", "LOCAL.BAT", "ARENA.BAT", "DOORS.BAT", "LOCAL.BAT 1\r\nDOORS.BAT\r\n"},
      {"local quick", "QUICK", false, "N", "LOCAL.BAT", "ARENA.BAT", "DOORS.BAT",
       "LOCAL.BAT JOHN DOE 45 0\r\nDOORS.BAT\r\n"},
      {"local, no local batch", "PCB12", false, "N", "", "ARENA.BAT", "DOORS.BAT",
       "ARENA.BAT 1\r\nDOORS.BAT\r\n"},
      {"remote ignores local batch", "WC2", true, "N", "LOCAL.BAT", "ARENA.BAT", "DOORS.BAT",
       "ARENA.BAT 1\r\nDOORS.BAT\r\n"},
      {"no command", "", true, "N", "", "", "DOORS.BAT", " 1\r\nDOORS.BAT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFixture f;
    if (c.remote) f.makeRemote(2, "2400 BAUD,N,8,1");
    f.m.config.useShell = c.useShell;
    f.m.config.doorBatchName = c.doorBatchName;
    DoorRecord door = arena(c.bbsType);
    door.remoteBatFile = (c.remoteBatFile + blanks(12)).substr(0, 12);
    door.localBatFile = (c.localBatFile + blanks(12)).substr(0, 12);
    handOff(f, door);
    EXPECT_EQ(f.read("RCTTY1.BAT"), c.batch) << c.name;
  }
}

TEST(HandOff, NamesCannotChangeWhatTheDoorBatchRuns) {
  DropFixture f;
  f.makeRemote(2, "2400 BAUD,N,8,1");
  f.m.caller.firstName = "JOHN|DEL";
  f.m.caller.lastName = "%PATH%";
  handOff(f, arena("QUICK"));
  EXPECT_EQ(f.read("RCTTY1.BAT"), "ARENA.BAT JOHNDEL PATH 45 2\r\nDOORS.BAT\r\n");
  // The drop file keeps the names as they are.
  EXPECT_EQ(f.read("DORINFO1.DEF"),
            crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM2", "2400 BAUD,N,8,1", " 1 ",
                       "JOHN|DEL", "%PATH%", "AUSTIN", " 1 ", " 50 ", " 45 "}));
}

TEST(HandOff, CommandLineNameLeavesOutTheInterpretersCharacters) {
  struct Case {
    std::string name, safe;
  };
  for (const Case& c : std::vector<Case>{{"JOHN", "JOHN"},
                                         {"JOHN|DEL", "JOHNDEL"},
                                         {"%PATH%", "PATH"},
                                         {"A<B>C&D^E", "ABCDE"},
                                         {"O'BRIEN-SMITH", "O'BRIEN-SMITH"},
                                         {std::string("X\r\nY\x1a\x7fZ\tW"), "XYZ_W"},
                                         {"\xe9MILE", "\xe9MILE"},
                                         {"\x9b" "2JX\x85Y", "2JXY"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(commandLineName(c.name), c.safe);
  }
}

// DOS splits a command line at blanks, tabs, ; , and =: each name must stay
// exactly one argument, so that the minutes and the port are the door's own.
TEST(HandOff, QuickDoorNamesAreOneArgumentEach) {
  struct Case {
    std::string firstName, lastName, firstLine;
  };
  for (const Case& c : std::vector<Case>{
           {"JANE 9999 1", "DOE", "ARENA.BAT JANE_9999_1 DOE 45 2"},
           {"JANE;9999", "DOE,1", "ARENA.BAT JANE_9999 DOE_1 45 2"},
           {"JANE=X", "VAN\tDER  BERG", "ARENA.BAT JANE_X VAN_DER__BERG 45 2"},
           {"", "DOE", "ARENA.BAT _ DOE 45 2"},
           {"|<>", "DOE", "ARENA.BAT _ DOE 45 2"},
           {"  ;,= ", "\t", "ARENA.BAT _ _ 45 2"},
           {" JANE ", "DOE ", "ARENA.BAT JANE DOE 45 2"},
           {"JANE", "%1 9", "ARENA.BAT JANE 1_9 45 2"},
       }) {
    SCOPED_TRACE(c.firstName + "|" + c.lastName);
    DropFixture f;
    f.makeRemote(2, "2400 BAUD,N,8,1");
    f.m.caller.firstName = c.firstName;
    f.m.caller.lastName = c.lastName;
    handOff(f, arena("QUICK"));
    EXPECT_EQ(f.read("RCTTY1.BAT"), c.firstLine + "\r\nDOORS.BAT\r\n");
    // The drop file and the log keep the names as they are.
    EXPECT_EQ(f.read("DORINFO1.DEF"),
              crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM2", "2400 BAUD,N,8,1", " 1 ",
                         c.firstName, c.lastName, "AUSTIN", " 1 ", " 50 ", " 45 "}));
    EXPECT_EQ(f.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:00:00\r\n");
  }
}

TEST(HandOff, AliasNamesReachTheDoorButNotTheLog) {
  DropFixture f;
  f.makeRemote(2, "2400 BAUD,N,8,1");
  f.m.caller.aliasFirstName = "ZORK";
  f.m.caller.aliasLastName = "THE GREAT";
  f.fake.clock.set("01-15-1990", "21:05:33");
  handOff(f, arena("QUICK"));
  EXPECT_EQ(f.read("RCTTY1.BAT"), "ARENA.BAT ZORK THE_GREAT 40 2\r\nDOORS.BAT\r\n");
  EXPECT_EQ(f.read("DORINFO1.DEF"),
            crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM2", "2400 BAUD,N,8,1", " 1 ",
                       "ZORK", "THE GREAT", "AUSTIN", " 1 ", " 50 ", " 40 "}));
  EXPECT_EQ(f.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n");
}

TEST(HandOff, LogEntries) {
  struct Case {
    float logType;
    std::string useShell;
    std::string entry;
  };
  for (const Case& c : std::vector<Case>{
           {2, "N", "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n"},
           {1, "Y", "JOHN DOE : COMMAND /C ARENA.BAT : 01-15-1990\r\n"},
           {5, "N", "JOHN DOE : ARENA.BAT : 01-15-1990\r\n"}}) {
    SCOPED_TRACE(c.logType);
    DropFixture f;
    f.m.config.logType = c.logType;
    f.m.config.useShell = c.useShell;
    f.fake.dir.write("VELJRNL1", "EARLIER ENTRY\r\n");
    f.fake.clock.set("01-15-1990", "21:05:33");
    handOff(f, arena("PCB14"));
    EXPECT_EQ(f.read("VELJRNL1"), "EARLIER ENTRY\r\n" + c.entry) << c.logType;
  }
}

TEST(HandOff, NoLogForLogTypeZero) {
  DropFixture f;
  f.m.config.logType = 0;
  handOff(f, arena("PCB14"));
  EXPECT_FALSE(f.exists("VELJRNL1"));
  EXPECT_TRUE(f.exists("RCTTY1.BAT"));
}

TEST(HandOff, EnteringLineOnBothScreens) {
  DropFixture f;
  f.makeRemote(2, "2400 BAUD,N,8,1");
  handOff(f, arena("PCB14"));
  const std::string entering = "Entering ARENA OF DEATH" + blanks(19) + "\r\n";
  EXPECT_EQ(f.fake.line.sent, "\f\r\n" + entering);
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J" + entering + "\f\r\n\x1b[2J");
}

TEST(HandOff, DropFileChosenByTheExactType) {
  struct Case {
    std::string bbsType;
    std::vector<std::string> written;
  };
  const std::vector<std::string> all = {"CALINFO1.BBS",   "PCBOARD1.SYS",     "PCBOARD1.DAT",
                                        "NODE1/DOOR.SYS", "NODE1/DOOR32.SYS", "DORINFO1.DEF",
                                        "MSGS"};
  for (const Case& c : std::vector<Case>{{"WC1", {"CALINFO1.BBS"}},
                                         {"WC2", {"CALINFO1.BBS"}},
                                         {"PCB14", {"PCBOARD1.SYS", "PCBOARD1.DAT"}},
                                         {"PCB12", {"PCBOARD1.SYS", "PCBOARD1.DAT"}},
                                         {"DOORSY", {"NODE1/DOOR.SYS"}},
                                         {"DOOR32", {"NODE1/DOOR32.SYS"}},
                                         {"wc1", {"DORINFO1.DEF", "MSGS"}},
                                         {"doorsy", {"DORINFO1.DEF", "MSGS"}},
                                         {"DOORS", {"DORINFO1.DEF", "MSGS"}},
                                         {"QUICK", {"DORINFO1.DEF", "MSGS"}},
                                         {"", {"DORINFO1.DEF", "MSGS"}},
                                         {"RBBS", {"DORINFO1.DEF", "MSGS"}}}) {
    SCOPED_TRACE(c.bbsType);
    DropFixture f;
    handOff(f, arena(c.bbsType));
    for (const std::string& name : all) {
      const bool expected = std::find(c.written.begin(), c.written.end(), name) != c.written.end();
      EXPECT_EQ(f.exists(name), expected) << c.bbsType << " " << name;
    }
  }
}

TEST(HandOff, TimeUpInTheDropFileWritesNoDoorBatchAndNoLog) {
  for (const std::string type : {"PCB14", "DOORSY", "DOOR32"}) {
    SCOPED_TRACE(type);
    DropFixture f;
    f.fake.clock.set("01-15-1990", "21:45:00");
    handOff(f, arena(type));
    EXPECT_FALSE(f.exists("RCTTY1.BAT"));
    EXPECT_FALSE(f.exists("VELJRNL1"));
    EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2JEntering ARENA OF DEATH" + blanks(19) +
                                         "\r\nTIME EXPIRED!\r\n\f\r\n\x1b[2J");
  }
  DropFixture f;
  f.fake.clock.set("01-15-1990", "21:45:00");
  handOff(f, arena("PCB14"));
  EXPECT_FALSE(f.exists("PCBOARD1.DAT"));
}

// A line break or other control character in a text that reaches the door
// batch would make a batch line of its own: the door is not started, nothing
// is shown, no drop file, door batch or log entry is written.
TEST(HandOff, ControlCharacterInABatchTextStartsNoDoor) {
  struct Case {
    std::string name;
    std::function<void(DropFixture&, DoorRecord&)> damage;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"CR LF in the remote batch file name",
       [](DropFixture& f, DoorRecord& d) {
         f.makeRemote();
         d.remoteBatFile = std::string("X\r\nSH -c id", 12);
       },
       "the door's batch file name holds a control character"},
      {"NUL in the local batch file name",
       [](DropFixture&, DoorRecord& d) { d.localBatFile = std::string("ARENA\0.BAT  ", 12); },
       "the door's batch file name holds a control character"},
      {"LF in the node's door batch name",
       [](DropFixture& f, DoorRecord&) { f.m.config.doorBatchName = "DOORS.BAT\nDEL *.*"; },
       "the node's door batch file name holds a control character"},
      {"ESC in the node text", [](DropFixture& f, DoorRecord&) { f.onNode("1\x1b"); },
       "the node text holds a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFixture f;
    DoorRecord door = arena("DOORSY");
    c.damage(f, door);
    try {
      handOffDoor(f.m, door);
      FAIL() << "no failure";
    } catch (const ProgramFailure& e) {
      EXPECT_EQ(e.status.code(), kBadFileName);
      EXPECT_EQ(e.status.detail(), f.m.run.doorBatchFile);
      EXPECT_EQ(e.status.reason(), c.reason);
    }
    EXPECT_EQ(f.fake.console.output, "");
    EXPECT_EQ(f.fake.dir.files(), (std::map<std::string, std::string>{}));
  }
  // A tab and the blanks of a padded field are no control characters.
  DropFixture f;
  DoorRecord door = arena("PCB14");
  door.remoteBatFile = "ARENA\tX.BAT";
  handOff(f, door);
  EXPECT_EQ(f.read("RCTTY1.BAT"), "ARENA\tX.BAT 1\r\nDOORS.BAT\r\n");
}

TEST(HandOff, DoorBatchThatCannotBeWrittenWholeIsRemoved) {
  DropFixture f;
  f.faulty.failWrites["RCTTY1.BAT"] = kDiskFull;
  try {
    handOffDoor(f.m, arena("PCB14"));
    FAIL() << "no failure";
  } catch (const ProgramFailure& e) {
    EXPECT_EQ(e.status.code(), kDiskFull);
  }
  EXPECT_FALSE(f.exists("RCTTY1.BAT"));
  EXPECT_FALSE(f.exists("VELJRNL1"));
  EXPECT_TRUE(f.exists("PCBOARD1.DAT"));
}

}  // namespace
}  // namespace vel
