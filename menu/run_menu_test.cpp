#include "menu/run_menu.h"

#include <gtest/gtest.h>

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
  std::string page() {
    MenuRun shown(platform);
    shown.caller.bbsName = "THE VELMORA'S LAIR";
    shown.caller.securityLevel = 50;
    shown.caller.minutesRemaining = 55;
    shown.config.doorsTitle = "ARENAS FOR THE BRAVE";
    return testing::frameText(shown) + testing::doorLine(1, doors[0]) +
           testing::doorLine(2, doors[1]) + "\r\n" + blanks(16) + kLastPrompt;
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
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.fake.line.sent, f.page() + "1\r");
  const std::string& out = f.fake.console.output;
  const std::string end = "1\rERROR:  62  IN LINE:  0 \r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_FALSE(f.fake.line.isOpen());
  EXPECT_EQ(f.fake.line.modemControl & kDtrBit, kDtrBit);
}

TEST(RunMenu, FailureReportBeforeAnythingIsOpen) {
  struct Case {
    std::vector<std::string> args;
    std::string report;
  } cases[] = {
      {{"3"}, "ERROR:  53  IN LINE:  0 "},  // no VELNODE3.DEF
      {{}, "ERROR:  53  IN LINE:  0 "},     // no VELNODE.DEF
  };
  for (const auto& c : cases) {
    WholeRun f;
    EXPECT_EQ(f.run(c.args), 0);
    EXPECT_EQ(f.fake.console.output, c.report + "\r\n\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.line.sent, "");
    EXPECT_TRUE(f.fake.line.modemControlWrites.empty());  // the registers were never chosen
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
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.fake.console.output, "ERROR:  64  IN LINE:  0 \r\n\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.line.sent, "");
    EXPECT_FALSE(f.fake.line.isOpen());
    EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
  }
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
  EXPECT_NE(f.fake.line.sent.find("= SEC LVL: 50" + blanks(16) + "ARENAS FOR THE BRAVE" + blanks(15) +
                                  "TIME LEFT: 25 =\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vel
