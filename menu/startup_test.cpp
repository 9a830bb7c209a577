#include "menu/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "common/clock_text.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::crlf;
using testing::MenuFixture;

// Node 1 with three doors and JOHN DOE calling on com (COM1 unless told).
struct Startup : MenuFixture {
  explicit Startup(const std::string& com = "COM1", int minutes = 60) {
    fake.dir.write("VELNODE1.DEF", testing::nodeConfigText());
    fake.dir.write("DORINFO1.DEF", testing::doorInfoText(com, 50, minutes));
    testing::writeDoors(fake.dir, "VELLIST1.DEF", testing::numberedDoors(3));
  }
  void start(const std::vector<std::string>& args = {"1"}) { startUp(m, args); }
};

TEST(Startup, NodeTextIsTheFirstWordOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string nodeText;
  } cases[] = {
      {{"  3 X"}, "3"}, {{"3", "X"}, "3"}, {{"01"}, "01"}, {{}, ""}, {{"  "}, ""}, {{"", "7"}, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(nodeTextFromArgs(c.args), c.nodeText);
  }

  RunContext run;
  setNodeFileNames(&run, nodeTextFromArgs({"  3 X"}));
  EXPECT_EQ(run.nodeConfigFile, "VELNODE3.DEF");
  EXPECT_EQ(run.resumeFile, "VELNODE3.USR");
  EXPECT_EQ(run.doorInfoFile, "DORINFO3.DEF");
  EXPECT_EQ(run.doorBatchFile, "RCTTY3.BAT");
  EXPECT_EQ(run.doorMenuFile, "VELLIST3.DEF");
  EXPECT_EQ(run.journalFile, "VELJRNL3");
  EXPECT_EQ(run.pcbSysFile, "PCBOARD3.SYS");
  EXPECT_EQ(run.pcbDatFile, "PCBOARD3.DAT");
}

TEST(Startup, FirstRunTakesTheDoorInformationFileAndWritesTheResumeFile) {
  Startup f;
  f.fake.dir.write("RCTTY1.BAT", "OLD.BAT 1\r\nDOORS.BAT\r\n");
  f.start();
  const CallerInfo& c = f.m.caller;
  EXPECT_EQ(c.bbsName, "THE VELMORA'S LAIR");
  EXPECT_EQ(c.sysopFirstName, "JAMES");
  EXPECT_EQ(c.sysopLastName, "SYSOP");
  EXPECT_EQ(c.comPort, "COM1");
  EXPECT_EQ(c.baudLine, "2400 BAUD,N,8,1");
  EXPECT_EQ(c.lineSixNumber, 1);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "DOE");
  EXPECT_EQ(c.city, "AUSTIN, TX");
  EXPECT_EQ(c.graphicsMode, 0);
  EXPECT_EQ(c.securityLevel, 50);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.fullName, "JOHN DOE");
  EXPECT_EQ(c.comNumber, 1);
  EXPECT_EQ(c.lineSettings, "2400,N,8,1");
  EXPECT_EQ(c.menuStartTime, "21:00:00");
  EXPECT_EQ(c.endDay, 32886);  // 01-15-1990
  EXPECT_EQ(c.endMinute, 21 * 60 + 55);
  EXPECT_EQ(c.minutesRemaining, 55);
  EXPECT_EQ(f.m.run.modemStatusPort, 1022);
  EXPECT_EQ(f.m.run.modemControlPort, 1020);
  EXPECT_EQ(f.m.run.doorCount, 3);
  EXPECT_EQ(f.m.config.doorsTitle, "ARENAS FOR THE BRAVE");
  EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
  EXPECT_EQ(f.fake.dir.read("VELNODE1.USR"),
            crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM1", "2400 BAUD,N,8,1", " 0 ", " 50 ",
                  "THE VELMORA'S LAIR", "JAMES", "SYSOP"}));
  // The line: modem control 0, then opened with the host's settings.
  EXPECT_EQ(f.fake.line.modemControlWrites, std::vector<uint8_t>{0});
  EXPECT_EQ(f.fake.line.openedSpec, "COM1:2400,N,8,1");
  EXPECT_TRUE(f.fake.line.isOpen());
  // A remote caller sees nothing before the menu, and neither does the sysop.
  EXPECT_EQ(f.fake.console.output, "");
}

TEST(Startup, LaterRunTakesTheResumeFileUnchanged) {
  Startup f;
  f.fake.dir.write("DORINFO1.DEF", "");  // not read again
  f.fake.dir.write("VELACCS", "JOHN DOE,99\r\nEOF,0\r\n");  // applied on the first run only
  const std::string resume = crlf({"JOHN VAN DOE", " 30 ", " 32887 ", " 10 ", "COM2",
                                   "9600 BAUD,N,8,1", " 1 ", " 75 ", "OTHER BBS", "ANN", "OPER"});
  f.fake.dir.write("VELNODE1.USR", resume);
  f.fake.clock.set("01-15-1990", "23:59:00");
  f.start();
  const CallerInfo& c = f.m.caller;
  EXPECT_EQ(c.fullName, "JOHN VAN DOE");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "VAN DOE");
  EXPECT_EQ(c.minutesLeft, 30);
  EXPECT_EQ(c.endDay, 32887);
  EXPECT_EQ(c.endMinute, 10);
  EXPECT_EQ(c.minutesRemaining, 11);
  EXPECT_EQ(c.comPort, "COM2");
  EXPECT_EQ(c.comNumber, 2);
  EXPECT_EQ(c.lineSettings, "9600,N,8,1");
  EXPECT_EQ(c.graphicsMode, 1);
  EXPECT_EQ(c.securityLevel, 75);
  EXPECT_EQ(c.bbsName, "OTHER BBS");
  EXPECT_EQ(c.sysopFirstName, "ANN");
  EXPECT_EQ(c.sysopLastName, "OPER");
  EXPECT_EQ(c.city, "");
  EXPECT_EQ(c.lineSixNumber, 0);
  EXPECT_EQ(c.menuStartTime, "23:59:00");
  EXPECT_EQ(f.m.run.modemStatusPort, 766);
  EXPECT_EQ(f.fake.dir.read("VELNODE1.USR"), resume);
}

// A host that allows 8.888889E+11 minutes (found by the door information
// fuzz target): the resume file prints the numbers in exponent form, and the
// next run must read the same moment back, not 8.888889 minutes.
TEST(Startup, ResumeFileKeepsNumbersPrintedWithAnExponent) {
  Startup f;
  f.fake.dir.write("DORINFO1.DEF",
                   crlf({"THE VELMORA'S LAIR", "JAMES", "SYSOP", "COM1", "2400 BAUD,N,8,1", " 1 ",
                         "JOHN", "DOE", "AUSTIN, TX", " 888888888888 ", " 50 ", " 20000000 "}));
  f.start();
  EXPECT_EQ(f.fake.dir.read("VELNODE1.USR"),
            crlf({"JOHN DOE", " 2E+07 ", " 32887 ", " 1.999982E+07 ", "COM1", "2400 BAUD,N,8,1",
                  " 8.888889E+11 ", " 50 ", "THE VELMORA'S LAIR", "JAMES", "SYSOP"}));
  Startup later;
  later.fake.dir.write("VELNODE1.USR", f.fake.dir.read("VELNODE1.USR"));
  later.start();
  EXPECT_EQ(later.m.caller.minutesLeft, 2e7f);
  EXPECT_EQ(later.m.caller.endDay, 32887);
  EXPECT_EQ(later.m.caller.endMinute, 1.999982e7f);
  EXPECT_EQ(later.m.caller.graphicsMode, 8.888889e11f);
  EXPECT_EQ(later.m.caller.minutesRemaining, 2e7f);
}

TEST(Startup, ResumedNameWithoutABlankLeavesBothNamesEmpty) {
  Startup f;
  f.fake.dir.write("VELNODE1.USR", crlf({"SMITH", " 30 ", " 32886 ", " 1300 ", "COM1",
                                         "2400 BAUD,N,8,1", " 0 ", " 10 ", "B", "S", "O"}));
  f.start();
  EXPECT_EQ(f.m.caller.fullName, "SMITH");
  EXPECT_EQ(f.m.caller.firstName, "");
  EXPECT_EQ(f.m.caller.lastName, "");
}

TEST(Startup, ExpiryIsFiveMinutesBeforeTheHostsLimit) {
  struct Case {
    const char* time;
    float minutesLeft;
    float endDay, endMinute;
  } cases[] = {
      {"21:00:00", 60, 32886, 1315},
      {"23:50:00", 30, 32887, 15},
      {"23:50:00", 15, 32886, 1440},  // exactly 1440 stays on today
      {"23:50:59", 16, 32887, 1},
      {"00:00:00", 5, 32886, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.time << " " << c.minutesLeft);
    Startup f;
    f.fake.clock.set("01-15-1990", c.time);
    f.m.caller.minutesLeft = c.minutesLeft;
    computeExpiry(f.m);
    EXPECT_EQ(f.m.caller.endDay, c.endDay) << c.time << " " << c.minutesLeft;
    EXPECT_EQ(f.m.caller.endMinute, c.endMinute) << c.time << " " << c.minutesLeft;
  }
}

TEST(Startup, SecurityOverrideOnTheFirstRun) {
  struct Case {
    const char* velaccs;
    float level;
    const char* levelLine;  // line 8 of the resume file
  } cases[] = {
      {"john doe,75\r\nEOF,0\r\n", 75, " 75 "},
      {"JANE ROE,99\r\nJOHN DOE,20\r\nJOHN DOE,30\r\nEOF,0\r\n", 20, " 20 "},
      {"JANE ROE,99\r\nEOF,0\r\nJOHN DOE,75\r\n", 50, " 50 "},
      {"\"DOE, JOHN\",75\r\nEOF,\r\n", 50, " 50 "},
      {"JOHN DOE,-2.5\r\nEOF,0\r\n", -2.5f, "-2.5 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.velaccs);
    Startup f;
    f.fake.dir.write("VELACCS", c.velaccs);
    f.start();
    EXPECT_EQ(f.m.caller.securityLevel, c.level);
    EXPECT_EQ(f.fake.dir.read("VELNODE1.USR"),
              crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM1", "2400 BAUD,N,8,1", " 0 ",
                    c.levelLine, "THE VELMORA'S LAIR", "JAMES", "SYSOP"}));
  }
}

TEST(Startup, LineSettingsFromTheBaudLine) {
  struct Case {
    const char* baudLine;
    int code;
    const char* settings;  // empty: the run ends quietly
  } cases[] = {
      {"9600 BAUD,N,8,1", 0, "9600,N,8,1"},
      {"  2400 BAUD,E,7,1", 0, "2400,E,7,1"},
      {"19200 BAUD,N,8,1 ", 0, "19200,N,8,1 "},
      {"9600 BAUD,", 0, "9600,"},
      {"9600", 0, ""},
      {"", 0, ""},
      {"9600 BAUD", kIllegalFunctionCall, ""},  // four characters after the blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baudLine);
    std::string settings = "OLD";
    EXPECT_EQ(buildLineSettings(c.baudLine, &settings).code(), c.code);
    EXPECT_EQ(settings, c.settings);
  }
}

TEST(Startup, BaudLineWithoutABlankEndsTheRunQuietly) {
  Startup f;
  f.fake.dir.write("DORINFO1.DEF", testing::doorInfoText("COM1", 50, 60, "9600"));
  EXPECT_TRUE(f.ends([&] { f.start(); }));
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J");
  EXPECT_FALSE(f.fake.line.isOpen());
}

TEST(Startup, UartRegistersByPort) {
  struct Case {
    const char* comPort;
    float comNumber;
    int status, control;
  } cases[] = {
      {"COM0", 0, 766, 764}, {"COM1", 1, 1022, 1020}, {"COM2", 2, 766, 764}, {"COM3", 3, 766, 764},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comPort);
    Startup f(c.comPort);
    f.fake.keyboard.type("\r");  // the credits screen of a local caller
    f.start();
    EXPECT_EQ(f.m.caller.comNumber, c.comNumber) << c.comPort;
    EXPECT_EQ(f.m.run.modemStatusPort, c.status) << c.comPort;
    EXPECT_EQ(f.m.run.modemControlPort, c.control) << c.comPort;
    EXPECT_TRUE(f.m.run.portsChosen);
  }
}

TEST(Startup, LocalCallerSeesTheCreditsScreenAndPressesAKey) {
  Startup f("COM0");
  f.fake.keyboard.type("x3\r");
  f.start();
  EXPECT_EQ(f.fake.console.output,
            "\f\r\n\x1b[2J" +
                crlf({"                    VELPORTA  -  The Door Menu for RBBS Nodes",
                      "                           Version 4.0, January 1990", "",
                      "        Free to copy and pass on unchanged; never for a fee.", ""}) +
                "Press <ENTER> to continue:");
  // Any one key ends the wait; the rest stays for the menu.
  EXPECT_FALSE(f.fake.keyboard.empty());
  EXPECT_EQ(f.fake.keyboard.readKey()->ch, '3');
  // A local caller has no line: nothing opened, nothing sent.
  EXPECT_EQ(f.fake.line.openedSpec, "");
  EXPECT_EQ(f.fake.line.sent, "");
  EXPECT_EQ(f.fake.line.modemStatusReads, 0);
}

TEST(Startup, CreditsScreenWaitsForTheKeyUntilTheCallersTimeIsUp) {
  Startup f("COM0", 7);  // the caller's time ends at 21:02
  f.fake.keyboard.patience = 1000000;
  EXPECT_TRUE(f.ends([&] { f.start(); }));
  EXPECT_EQ(f.fake.clock.timeText(), "21:02:00");
  // One sleep from 21:00:00 straight to the minute, none in short slices.
  EXPECT_EQ(f.fake.waiter.timeouts, std::vector<int>{120000});
  const std::string& out = f.fake.console.output;
  const std::string end = "Press <ENTER> to continue:TIME EXPIRED!\r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
}

TEST(Startup, CallerWithFiveMinutesOrLessIsStoppedAfterTheResumeFile) {
  Startup f("COM1", 5);
  EXPECT_TRUE(f.ends([&] { f.start(); }));
  EXPECT_EQ(f.fake.console.output, "TIME EXPIRED!\r\n\f\r\n\x1b[2J");
  EXPECT_TRUE(f.fake.dir.exists("VELNODE1.USR"));
  EXPECT_FALSE(f.fake.line.isOpen());
}

TEST(Startup, DoorCountFromTheDoorMenuFileLength) {
  struct Case {
    size_t bytes;
    int64_t doors;
  } cases[] = {{3 * 104 + 60, 4}, {3 * 104 + 51, 3}, {104, 1}, {52, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Startup f;
    f.fake.dir.write("VELLIST1.DEF", std::string(c.bytes, ' '));
    f.start();
    EXPECT_EQ(f.m.run.doorCount, c.doors) << c.bytes;
  }
}

TEST(Startup, MissingOrEmptyDoorMenuFileEndsTheRunQuietly) {
  for (bool missing : {true, false}) {
    Startup f;
    if (missing) std::remove(f.fake.dir.file("VELLIST1.DEF").c_str());
    else f.fake.dir.write("VELLIST1.DEF", std::string(51, ' '));
    EXPECT_TRUE(f.ends([&] { f.start(); }));
    EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.dir.read("VELLIST1.DEF").size(), missing ? 0u : 51u);
    EXPECT_FALSE(f.fake.line.isOpen());
    EXPECT_TRUE(f.fake.dir.exists("VELNODE1.USR"));
  }
}

TEST(Startup, FreesTheNodesLockRecord) {
  Startup f;
  const std::string node1 = "ARENA OF DEATH" + std::string(19, ' ');
  const std::string node2 = "GALACTIC TRADER" + std::string(18, ' ');
  f.fake.dir.write("VELLATCH", node1 + node2);
  f.start();
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), std::string(33, ' ') + node2);
}

TEST(Startup, CreatesTheLockFileWithBlanksUpToTheNodesRecord) {
  Startup f;
  f.fake.dir.write("VELNODE3.DEF", testing::nodeConfigText());
  f.fake.dir.write("DORINFO3.DEF", testing::doorInfoText());
  testing::writeDoors(f.fake.dir, "VELLIST3.DEF", testing::numberedDoors(1));
  f.start({"3"});
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), std::string(99, ' '));
  // A file that ended inside a record is filled from its end on.
  Startup g;
  g.fake.dir.write("VELLATCH", "ABC");
  g.fake.dir.write("VELNODE3.DEF", testing::nodeConfigText());
  g.fake.dir.write("DORINFO3.DEF", testing::doorInfoText());
  testing::writeDoors(g.fake.dir, "VELLIST3.DEF", testing::numberedDoors(1));
  g.start({"3"});
  EXPECT_EQ(g.fake.dir.read("VELLATCH"), "ABC" + std::string(96, ' '));
}

TEST(Startup, FailuresRaiseTheCodeForTheReport) {
  struct Case {
    const char* what;
    std::function<void(Startup&)> arrange;
    int code;
  } cases[] = {
      {"no node configuration", [](Startup& f) { std::remove(f.fake.dir.file("VELNODE1.DEF").c_str()); },
       kFileNotFound},
      {"short node configuration", [](Startup& f) { f.fake.dir.write("VELNODE1.DEF", "DOORS.BAT\r\n 2 \r\n"); },
       kInputPastEnd},
      {"no door information", [](Startup& f) { std::remove(f.fake.dir.file("DORINFO1.DEF").c_str()); },
       kFileNotFound},
      {"short door information",
       [](Startup& f) { f.fake.dir.write("DORINFO1.DEF", crlf({"BBS", "A", "B", "COM1", "2400 BAUD,N,8,1", " 0 "})); },
       kInputPastEnd},
      {"short resume file", [](Startup& f) { f.fake.dir.write("VELNODE1.USR", crlf({"JOHN DOE", " 30 "})); },
       kInputPastEnd},
      {"security list without EOF", [](Startup& f) { f.fake.dir.write("VELACCS", "JANE ROE,10\r\n"); },
       kInputPastEnd},
      // The caller's own name cut off after its comma: no level, not level 0.
      {"security list cut off after the caller's comma",
       [](Startup& f) { f.fake.dir.write("VELACCS", "JANE ROE,10\r\nJOHN DOE,"); }, kInputPastEnd},
      {"security list cut off after the caller's comma and blanks",
       [](Startup& f) { f.fake.dir.write("VELACCS", "JOHN DOE,  \r\n"); }, kInputPastEnd},
      {"four characters after the baud blank",
       [](Startup& f) { f.fake.dir.write("DORINFO1.DEF", testing::doorInfoText("COM1", 50, 60, "2400 BAUD")); },
       kIllegalFunctionCall},
      {"lock file cannot be opened", [](Startup& f) { f.faulty.failOpen["VELLATCH"] = kPermissionDenied; },
       kPermissionDenied},
      {"resume file cannot be written", [](Startup& f) { f.faulty.failWrites["VELNODE1.USR"] = kDiskFull; },
       kDiskFull},
      {"old door batch cannot be removed", [](Startup& f) {
         f.fake.dir.write("RCTTY1.BAT", "X\r\n");
         f.faulty.failRemove["RCTTY1.BAT"] = kPermissionDenied;
       },
       kPermissionDenied},
      {"line cannot be opened", [](Startup& f) { f.fake.line.openResult = Status::failure(kDeviceIoError); },
       kDeviceIoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Startup f;
    c.arrange(f);
    try {
      f.start();
      ADD_FAILURE() << c.what;
    } catch (const ProgramFailure& failure) {
      EXPECT_EQ(failure.status.code(), c.code) << c.what;
    }
  }
}

TEST(Startup, NodeZeroHasNoLockRecord) {
  Startup f;
  f.fake.dir.write("VELNODE0.DEF", testing::nodeConfigText());
  f.fake.dir.write("DORINFO0.DEF", testing::doorInfoText());
  try {
    f.start({"0"});
    ADD_FAILURE();
  } catch (const ProgramFailure& failure) {
    EXPECT_EQ(failure.status.code(), kBadRecordNumber);
  }
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), "");
}

}  // namespace
}  // namespace vel
