#include "menu/dropfiles/calinfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

using testing::crlf;

// Node 2: JOHN DOE from AUSTIN, security 50, ANSI, COM1 at 1200, 30 minutes
// left at 21:00 on 12-19-1990.
struct CallInfoFixture : DropFixture {
  CallInfoFixture() {
    setNodeFileNames(&m.run, "2");
    fake.clock.set("12-19-1990", "21:00:00");
    makeRemote(1, "1200 BAUD,N,8,1");
    minutesLeftAt("21:00:00", 30);
  }
};

// The 33 lines of the WC1 file, line n at index n - 1.
std::vector<std::string> wc1LineList() {
  return {"JOHN DOE", "2", "AUSTIN", "50", "30", "COLOR", "QUIXOTRY", "1", "35", "20:30",
          "20:30", "ABCD", "0", "0", "0", "0", "999-999-9999", "12/19/90 20:30", "NOVICE", "N",
          "12/19/90", "1", "24", "1", "0", "0", "8  { Databits }", "REMOTE", "COM1", "01/01/80",
          "1200 ", "FALSE", "Normal Connection"};
}

TEST(CallInfo, Wc1FileOfThirtyThreeLines) {
  CallInfoFixture f;
  writeCallInfo(f.m, "WC1");
  EXPECT_EQ(f.read("CALINFO2.BBS"), crlf(wc1LineList()));
}

TEST(CallInfo, Wc2FileOfThirtySixLines) {
  CallInfoFixture f;
  writeCallInfo(f.m, "WC2");
  std::vector<std::string> lines = wc1LineList();
  lines[10] = "20:30 12/19/90";
  lines.insert(lines.end(), {"12/19/90 21:00", "2", "0"});
  EXPECT_EQ(f.read("CALINFO2.BBS"), crlf(lines));
}

TEST(CallInfo, LocalMonoCallerWithoutSpeed) {
  CallInfoFixture f;
  f.m.caller.comPort = "COM0";
  f.m.caller.comNumber = 0;
  f.m.caller.graphicsMode = 0;
  f.m.caller.lineSettings = "LOCAL";
  f.m.caller.baudLine = "LOCAL BAUD";
  f.m.caller.city = "";
  f.fake.clock.set("12-19-1990", "09:05:00");
  f.minutesLeftAt("09:05:00", 8);
  writeCallInfo(f.m, "WC1");
  EXPECT_EQ(f.read("CALINFO2.BBS"),
            crlf({"JOHN DOE", "0", "", "50", "8", "MONO", "QUIXOTRY", "1", "13", "8:57",
                       "8:57", "ABCD", "0", "0", "0", "0", "999-999-9999", "12/19/90 8:57",
                       "NOVICE", "N", "12/19/90", "1", "24", "1", "0", "0", "8  { Databits }",
                       "LOCAL", "COM0", "01/01/80", "", "FALSE", "Normal Connection"}));
}

TEST(CallInfo, TimeUpAtTheFirstCheckLeavesFourLines) {
  CallInfoFixture f;
  f.fake.clock.set("12-19-1990", "21:30:00");
  EXPECT_TRUE(f.ends([&] { writeCallInfo(f.m, "WC2"); }));
  EXPECT_EQ(f.read("CALINFO2.BBS"), crlf({"JOHN DOE", "2", "AUSTIN", "50"}));
}

TEST(CallInfo, BaudCodes) {
  struct Case {
    std::string speedText, code;
  };
  for (const Case& c : std::vector<Case>{{"300  ", "1"},
                                         {"1200 ", "2"},
                                         {"9600 ", "3"},
                                         {"2400 ", "0"},
                                         {"4800 ", "0"},
                                         {"19200", "0"},
                                         {"     ", "0"}}) {
    SCOPED_TRACE(c.speedText);
    EXPECT_EQ(baudCode(c.speedText), c.code);
  }
}

TEST(CallInfo, PriorClock) {
  struct Case {
    std::string clock;
    float minutes;
    std::string prior;
  };
  for (const Case& c : std::vector<Case>{{"21:00:00", 30, "20:30"},
                                         {"00:10:59", 30, "23:40"},
                                         {"09:15:00", 10, "9:5"},
                                         {"00:30:00", 30, "0:0"},
                                         {"12:00:00", 90.5f, "10:29.5"},
                                         // more than a day left: still a time of day
                                         {"10:00:00", 3000, "8:0"}}) {
    SCOPED_TRACE(::testing::Message() << c.clock << " " << c.minutes);
    EXPECT_EQ(priorClock(c.clock, c.minutes), c.prior);
  }
}

TEST(CallInfo, DataBits) {
  struct Case {
    std::string baudLine, bits;
  };
  for (const Case& c : std::vector<Case>{{"2400 BAUD,N,8,1", "8"},
                                         {"2400 BAUD,E,7,1", "7"},
                                         {"2400 BAUD,E", "8"},
                                         {"2400 BAUD,E,", ""},
                                         {"1,2,3 BAUD,N,7,1", "N"},
                                         {"", "8"}}) {
    SCOPED_TRACE(c.baudLine);
    EXPECT_EQ(dataBits(c.baudLine), c.bits);
  }
}

TEST(CallInfo, SecondCommaAtTheEndGivesABareDataBitsLine) {
  CallInfoFixture f;
  f.m.caller.baudLine = "1200 BAUD,N,";
  writeCallInfo(f.m, "WC1");
  std::vector<std::string> lines = wc1LineList();
  lines[26] = "  { Databits }";
  EXPECT_EQ(f.read("CALINFO2.BBS"), crlf(lines));
}

TEST(CallInfo, ShortDate) {
  EXPECT_EQ(shortDate("12-19-1990"), "12/19/90");
  EXPECT_EQ(shortDate("01-05-2003"), "01/05/03");
}

}  // namespace
}  // namespace vel
