#include "menu/run_menu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::blanks;
using testing::crlf;
using testing::MenuFixture;

const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

// Node 1 with two doors; JOHN DOE at level 50 with 60 minutes calls on com.
struct WholeRun : MenuFixture {
  explicit WholeRun(const std::string& com = "COM2") {
    fake.dir.write("VELNODE1.DEF", testing::nodeConfigText());
    fake.dir.write("DORINFO1.DEF", testing::doorInfoText(com));
    doors = testing::numberedDoors(2);
  }
  int run(const std::vector<std::string>& args = {"1"}) {
    testing::writeDoors(fake.dir, "VELLIST1.DEF", doors);
    return runMenu(platform, args);
  }
  // The menu page as the caller sees it, 55 minutes left.
  static std::string page() {
    return testing::velmoraFrame(testing::kStatusLeft55) +
           "                 1  DOOR 1                           \r\n"
           "                 2  DOOR 2                           \r\n"
           "\r\n"
           "                " + kLastPrompt;
  }
  std::vector<DoorRecord> doors;
};

TEST(RunMenu, RemoteCallerLeavesWithE) {
  WholeRun f;
  f.fake.line.incoming = "E\r";
  EXPECT_EQ(f.run(), 0);
  const std::string caller = f.page() + "E\r";
  EXPECT_EQ(f.fake.line.sent, caller);
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J" + caller.substr(3) + "\f\r\n\x1b[2J");
  EXPECT_EQ(f.fake.line.openedSpec, "COM2:2400,N,8,1");
  EXPECT_FALSE(f.fake.line.isOpen());
  // DTR: off before the line was opened, raised again at the end.
  EXPECT_EQ(f.fake.line.modemControlWrites, (std::vector<uint8_t>{0, 1}));
  EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), blanks(33));
}

TEST(RunMenu, LocalCallerSeesCreditsThenTheMenu) {
  WholeRun f("COM0");
  f.fake.keyboard.type("\rE\r");
  EXPECT_EQ(f.run(), 0);
  const std::string& out = f.fake.console.output;
  const std::string menu = "Press <ENTER> to continue:\f\r\n\x1b[2J" + f.page().substr(3) + "E\r\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), menu.size());
  EXPECT_EQ(out.substr(out.size() - menu.size()), menu);
  EXPECT_EQ(f.fake.line.sent, "");
  EXPECT_EQ(f.fake.line.openedSpec, "");
  EXPECT_EQ(f.fake.line.modemStatusReads, 0);
}

TEST(RunMenu, FailureReportGoesToTheLocalScreenOnly) {
  WholeRun f;
  f.doors[0].useUserNameFile = "Y";
  f.doors[0].userNameFile = "GAMERS.LST";
  f.fake.dir.write("GAMERS.LST", "JANE ROE,,\r\n");  // ends before its EOF group
  f.fake.line.incoming = "1\r";
  EXPECT_EQ(f.run(), 1);
  EXPECT_EQ(f.fake.line.sent, f.page() + "1\r");
  const std::string& out = f.fake.console.output;
  const std::string end = "1\rERROR:  62  IN LINE:  0 \r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_FALSE(f.fake.line.isOpen());
  EXPECT_EQ(f.fake.line.modemControl & kDtrBit, kDtrBit);
}

// A failure in start-up: the screen report alone on the local screen, one
// line on standard error, exit status 1, and nothing written (a node count
// that no lock file can hold stops the run before its loops).
TEST(RunMenu, FailureReportBeforeAnythingIsOpen) {
  struct Case {
    std::vector<std::string> args;
    std::string nodeCount;
    std::string report;
    std::string error;
  } cases[] = {
      {{"3"}, " 2 ", "ERROR:  53  IN LINE:  0 ",
       "VELPORTA: VELNODE3.DEF: file not found (No such file or directory)"},
      {{}, " 2 ", "ERROR:  53  IN LINE:  0 ",
       "VELPORTA: VELNODE.DEF: file not found (No such file or directory)"},
      {{"1"}, " " + std::string(40, '9') + " ", "ERROR:  6  IN LINE:  0 ",
       "VELPORTA: VELNODE1.DEF: overflow (the node count on line 5 is outside 0 to 32767)"},
      {{"1"}, " 32768 ", "ERROR:  6  IN LINE:  0 ",
       "VELPORTA: VELNODE1.DEF: overflow (the node count on line 5 is outside 0 to 32767)"},
      {{"1"}, "-1 ", "ERROR:  6  IN LINE:  0 ",
       "VELPORTA: VELNODE1.DEF: overflow (the node count on line 5 is outside 0 to 32767)"},
      {{"1"}, "", "ERROR:  62  IN LINE:  0 ",
       "VELPORTA: VELNODE1.DEF: input past end of file (the file ends before value 7 of 7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    WholeRun f;
    const std::string config = c.nodeCount.empty()
                                   ? crlf({"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE",
                                           "C:\\RBBS\\MESSAGES", " 2 ", " 100 "})
                                   : crlf({"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE",
                                           "C:\\RBBS\\MESSAGES", c.nodeCount, " 100 ", "N"});
    f.fake.dir.write("VELNODE1.DEF", config);
    EXPECT_EQ(f.run(c.args), 1);
    EXPECT_EQ(f.fake.console.output, c.report + "\r\n\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.errors.lines, std::vector<std::string>{c.error});
    EXPECT_EQ(f.fake.line.sent, "");
    EXPECT_TRUE(f.fake.line.modemControlWrites.empty());  // the registers were never chosen
    EXPECT_FALSE(f.fake.dir.exists("VELNODE1.USR"));
    EXPECT_FALSE(f.fake.dir.exists("VELLATCH"));
  }
}

// Port and line-speed texts of the door information file that no line can
// be opened with: the failure report, and the line never opened.
TEST(RunMenu, FailureReportForAPortTextThatIsNoPort) {
  struct Case {
    std::string comPort, baudLine;
  } cases[] = {
      {"COM2", "99999999999999999999 BAUD,N,8,1"},
      {"COM2", "2400 BAUD,N,9,1"},
      {"COM99999999999", "2400 BAUD,N,8,1"},
      {"COM2147483649", "2400 BAUD,N,8,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comPort + " " + c.baudLine);
    WholeRun f;
    f.fake.dir.write("DORINFO1.DEF", testing::doorInfoText(c.comPort, 50, 60, c.baudLine));
    EXPECT_EQ(f.run(), 1);
    EXPECT_EQ(f.fake.console.output, "ERROR:  64  IN LINE:  0 \r\n\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.line.sent, "");
    EXPECT_FALSE(f.fake.line.isOpen());
    EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
  }
}

// A failure after the door batch was written, or before start-up could remove
// an earlier one: no RCTTY1.BAT is left for the host's batch to run.
TEST(RunMenu, FailureReportLeavesNoDoorBatch) {
  struct Case {
    const char* what;
    std::function<void(WholeRun&)> arrange;
    std::string report;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"log cannot be opened", [](WholeRun& f) { f.faulty.failOpen["VELJRNL1"] = kPermissionDenied; },
       "ERROR:  70  IN LINE:  0 ", "VELPORTA: VELJRNL1: permission denied"},
      {"an earlier run's batch and a short door information file",
       [](WholeRun& f) {
         f.fake.dir.write("RCTTY1.BAT", "GAME.BAT 1\r\nDOORS.BAT\r\n");
         f.fake.dir.write("VELNODE1.DEF", crlf({"DOORS.BAT", " 2 "}));
       },
       "ERROR:  62  IN LINE:  0 ",
       "VELPORTA: VELNODE1.DEF: input past end of file (the file ends before value 3 of 7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun f;
    f.doors[0].bbsType = "PCB14 ";
    f.fake.line.incoming = "1\r";
    c.arrange(f);
    EXPECT_EQ(f.run(), 1);
    const std::string& out = f.fake.console.output;
    const std::string end = c.report + "\r\n\f\r\n\x1b[2J";
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end);
    EXPECT_EQ(f.fake.errors.lines, std::vector<std::string>{c.error});
    EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
  }
}

// Quiet ends say why on standard error; the run still ends normally.
TEST(RunMenu, NothingToOfferIsNamedOnStandardError) {
  {
    WholeRun f;
    f.doors.clear();
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.fake.errors.lines,
              std::vector<std::string>{"VELPORTA: VELLIST1.DEF: the door menu file holds no door"});
    EXPECT_EQ(f.fake.line.sent, "");
  }
  {
    WholeRun f;
    f.doors[0].minSecurity = 60;
    f.doors[1].minSecurity = 200;
    f.fake.line.incoming = "R\rR\rE\r";  // relisting says it only once
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.fake.errors.lines,
              std::vector<std::string>{"VELPORTA: VELLIST1.DEF: no door is listed for security level 50"});
  }
  {
    WholeRun f;
    f.fake.line.incoming = "E\r";
    EXPECT_EQ(f.run(), 0);
    EXPECT_TRUE(f.fake.errors.lines.empty());
  }
}

// A drive the node configuration names but the environment does not map.
TEST(RunMenu, UnmappedDriveIsNamedWithWhatToSet) {
  ::unsetenv("VEL_DRIVE_C");
  WholeRun f;
  f.fake.line.incoming = "1\r";  // a default-type door copies the messages file's head
  EXPECT_EQ(f.run(), 1);
  const std::string& out = f.fake.console.output;
  const std::string end = "ERROR:  76  IN LINE:  0 \r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_EQ(f.fake.errors.lines,
            std::vector<std::string>{
                "VELPORTA: C:\\RBBS\\MESSAGES: path not found (drive C: is not mapped; set VEL_DRIVE_C)"});
}

TEST(RunMenu, HangUpAtTheMenuEndsWithoutADoorBatch) {
  WholeRun f;
  f.fake.line.dropCarrierWhenDone = true;
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.fake.line.sent, f.page());
  const std::string& out = f.fake.console.output;
  const std::string end = kLastPrompt + "CARRIER DROPPED!\r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
}

TEST(RunMenu, SecondRunOfTheVisitResumes) {
  WholeRun f;
  f.fake.line.incoming = "E\r";
  f.run();
  const std::string resume = f.fake.dir.read("VELNODE1.USR");
  // The host's file is not read again; the caller's time runs on from the
  // first run's expiry.
  f.fake.dir.write("DORINFO1.DEF", "");
  f.fake.clock.set("01-15-1990", "21:30:00");
  f.fake.line = {};
  f.fake.line.incoming = "E\r";
  f.run();
  EXPECT_EQ(f.fake.dir.read("VELNODE1.USR"), resume);
  EXPECT_EQ(f.fake.line.sent,
            testing::velmoraFrame(
                "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 25 =") +
                "                 1  DOOR 1                           \r\n"
                "                 2  DOOR 2                           \r\n"
                "\r\n"
                "                " + kLastPrompt + "E\r");
}

}  // namespace
}  // namespace vel
