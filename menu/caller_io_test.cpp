#include "menu/caller_io.h"

#include <gtest/gtest.h>

#include "common/clock_text.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

struct Fixture : testing::MenuFixture {
  Fixture() {
    m.config.doorsTitle = "ARENAS FOR THE BRAVE";
    m.caller.bbsName = "THE VELMORA'S LAIR";
    m.caller.securityLevel = 100;
    m.caller.endDay = static_cast<float>(dayNumber("01-15-1990"));
    m.caller.endMinute = 21 * 60 + 45;
    fake.clock.set("01-15-1990", "21:00:00");
  }
};

TEST(CallerIo, StatusLineCentresTheTitle) {
  struct Case {
    float level;
    float minutes;
    std::string title;
    std::string line;
  } cases[] = {
      {100, 45, "ARENAS FOR THE BRAVE",
       "= SEC LVL: 100               ARENAS FOR THE BRAVE               TIME LEFT: 45 ="},
      // An odd number of blanks around the title puts the extra one after it.
      {50, 5, "DOORS",
       "= SEC LVL: 50                        DOORS                       TIME LEFT: 5 ="},
      {-3, 1440, "",
       "= SEC LVL:-3                                                  TIME LEFT: 1440 ="},
      // A long title keeps its place while blanks remain beside it; one
      // longer still pushes the right end out.
      {50, 45, "THE TITLE OF THE DOORS OF THE VELMORA'S LAIR BBS",
       "= SEC LVL: 50  THE TITLE OF THE DOORS OF THE VELMORA'S LAIR BBS TIME LEFT: 45 ="},
      {50, 45, std::string(81, 'T'), "= SEC LVL: 50" + std::string(81, 'T') + "TIME LEFT: 45 ="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Fixture f;
    f.m.caller.securityLevel = c.level;
    f.m.caller.minutesRemaining = c.minutes;
    f.m.config.doorsTitle = c.title;
    EXPECT_EQ(statusLine(f.m), c.line);
  }
}

TEST(CallerIo, BannerGoesToBothScreens) {
  Fixture f;
  f.makeRemote();
  f.m.caller.minutesRemaining = 45;
  drawBanner(f.m);
  const std::string frame =
      "\f\r\n"
      "===============================================================================\r\n"
      "=                               VELPORTA  V4.0                                =\r\n"
      "=                             THE VELMORA'S LAIR                              =\r\n"
      "= SEC LVL: 100               ARENAS FOR THE BRAVE               TIME LEFT: 45 =\r\n"
      "===============================================================================\r\n"
      "\r\n";
  EXPECT_EQ(f.fake.line.sent, frame);
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J" + frame.substr(3));
}

TEST(CallerIo, BbsNameCentredBetweenTheBorders) {
  struct Case {
    std::string name;
    std::string line;
  } cases[] = {
      {"ABC", "=                                     ABC                                     ="},
      {"ABCD", "=                                    ABCD                                     ="},
      {std::string(77, 'X'), "=" + std::string(77, 'X') + "="},
      {std::string(80, 'X'), "=" + std::string(80, 'X') + "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.m.caller.bbsName = c.name;
    drawBanner(f.m);
    EXPECT_EQ(testing::linesOf(f.fake.console.output).at(3), c.line);
  }
}

TEST(CallerIo, ReadLineEchoesAndCorrects) {
  Fixture f;
  f.fake.keyboard.type("\b3x\b4\r");
  readLine(f.m);
  EXPECT_EQ(f.m.inputLine, "34\r");
  EXPECT_EQ(f.fake.console.output, "\b \b3x\b \b4\r");
}

TEST(CallerIo, RemoteCallerTypesOnTheLineAndLocalKeysWin) {
  Fixture f;
  f.makeRemote();
  f.fake.line.incoming = "12\r";
  f.fake.keyboard.type("9");
  readLine(f.m);
  EXPECT_EQ(f.m.inputLine, "912\r");
  EXPECT_EQ(f.fake.line.sent, "912\r");
  EXPECT_EQ(f.fake.console.output, "912\r");
}

TEST(CallerIo, LineFloodIsCutAt255Characters) {
  Fixture f;
  f.makeRemote();
  f.fake.line.incoming = std::string(1000, 'A') + "\bB\r";
  readLine(f.m);
  EXPECT_EQ(f.m.inputLine, std::string(254, 'A') + "B\r");
  EXPECT_EQ(f.fake.line.sent, std::string(255, 'A') + "\b \bB\r");
}

TEST(CallerIo, AskSelectionValuesAndE) {
  Fixture f;
  f.fake.keyboard.type(" 3x\r");
  askSelection(f.m, "PROMPT: ");
  EXPECT_EQ(f.m.selection, 3);
  EXPECT_EQ(f.fake.console.output, "PROMPT:  3x\r");
  f.fake.keyboard.type("\r");
  askSelection(f.m, "");
  EXPECT_EQ(f.m.selection, 0);
  f.fake.keyboard.type("exit\r");
  EXPECT_TRUE(f.ends([&] { askSelection(f.m, ""); }));
}

TEST(CallerIo, TimeLeftAcrossMidnight) {
  Fixture f;
  f.m.caller.endDay = static_cast<float>(dayNumber("01-16-1990"));
  f.m.caller.endMinute = 10;
  f.fake.clock.set("01-15-1990", "23:59:00");
  checkTime(f.m);
  EXPECT_EQ(f.m.caller.minutesRemaining, 11);
  f.fake.clock.set("01-16-1990", "00:09:59");
  checkTime(f.m);
  EXPECT_EQ(f.m.caller.minutesRemaining, 1);
  f.fake.clock.set("01-16-1990", "00:10:00");
  f.fake.console.output.clear();
  EXPECT_TRUE(f.ends([&] { checkTime(f.m); }));
  EXPECT_EQ(f.fake.console.output, "TIME EXPIRED!\r\n\f\r\n\x1b[2J");
}

// A caller who types nothing: the wait sleeps straight to the minute at which
// the time check stops the caller (in sleeps of at most ten minutes), never
// in short slices.
TEST(CallerIo, TimeRunsOutWhileWaitingForAKey) {
  struct Case {
    const char* date;
    const char* time;
    const char* endDate;
    float endMinute;
    std::vector<int> sleeps;
    const char* stoppedDate;
    const char* stoppedAt;
  } cases[] = {
      {"01-15-1990", "21:00:00", "01-15-1990", 21 * 60 + 2, {120000, 0}, "01-15-1990", "21:02:00"},
      {"01-15-1990", "21:01:15", "01-15-1990", 21 * 60 + 2, {45000, 0}, "01-15-1990", "21:02:00"},
      {"01-15-1990", "23:59:30", "01-16-1990", 1, {90000, 0}, "01-16-1990", "00:01:00"},
      {"01-15-1990", "20:40:00", "01-15-1990", 21 * 60 + 5, {600000, 600000, 300000, 0},
       "01-15-1990", "21:05:00"},
      {"01-15-1990", "21:00:00", "01-15-1990", 21 * 60 + 0.5f, {60000, 0}, "01-15-1990", "21:01:00"},
      {"01-15-1990", "23:58:00", "01-15-1990", 1500, {120000, 0}, "01-16-1990", "00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " to " + std::to_string(c.endMinute));
    Fixture f;
    f.fake.clock.set(c.date, c.time);
    f.m.caller.endDay = static_cast<float>(dayNumber(c.endDate));
    f.m.caller.endMinute = c.endMinute;
    EXPECT_TRUE(f.ends([&] { readLine(f.m); }));
    EXPECT_EQ(f.fake.clock.dateText(), c.stoppedDate);
    EXPECT_EQ(f.fake.clock.timeText(), c.stoppedAt);
    // The last look finds the minute come and sleeps no more.
    std::vector<int> sleeps = f.fake.waiter.timeouts;
    if (sleeps.size() == c.sleeps.size() - 1) sleeps.push_back(0);
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(f.fake.console.output, "TIME EXPIRED!\r\n\f\r\n\x1b[2J");
  }
}

// A remote caller who stops reading: the output waits, and the run ends with
// the stop message when the time runs out or the carrier goes meanwhile.
TEST(CallerIo, OutputToACallerWhoStopsReading) {
  struct Case {
    const char* name;
    bool hangUp;
    const char* message;
  } cases[] = {
      {"time runs out", false, "TIME EXPIRED!"},
      {"caller hangs up", true, "CARRIER DROPPED!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.makeRemote();
    f.m.caller.endMinute = 21 * 60 + 2;
    f.fake.line.room = 10;
    if (c.hangUp) f.fake.waiter.duringWait = [&] { f.fake.line.carrier = false; };
    EXPECT_TRUE(f.ends([&] { printLine(f.m, "THE DOORS OF THE VELMORA'S LAIR"); }));
    EXPECT_EQ(f.fake.line.sent, "THE DOORS ");
    EXPECT_EQ(f.fake.console.output, "THE DOORS OF THE VELMORA'S LAIR\r\n" + std::string(c.message) +
                                         "\r\n\f\r\n\x1b[2J");
    EXPECT_EQ(f.fake.waiter.timeouts, std::vector<int>{120000});
    if (!c.hangUp) {
      EXPECT_EQ(f.fake.clock.timeText(), "21:02:00");
    }
  }
}

// The caller's control bytes reach the caller's own screen as typed; the
// sysop's screen shows them as ^ and a letter, the 8-bit controls (0x9B is
// a one-byte ESC [) as M- and that; the letters of CP437 above 159 stay.
TEST(CallerIo, LocalEchoShowsControlBytes) {
  Fixture f;
  f.makeRemote();
  const std::string typed =
      std::string("\x1b]0;OWNED\x07\x1b[2J\x7f\x01\x1f\t\x9b" "2J\xc2\x9b\x80\x9f\xa0\xe9") + "7\r";
  f.fake.line.incoming = typed;
  readLine(f.m);
  EXPECT_EQ(f.m.inputLine, typed);
  EXPECT_EQ(f.fake.line.sent, typed);
  EXPECT_EQ(f.fake.console.output,
            "^[]0;OWNED^G^[[2J^?^A^_^IM-^[2J\xc2M-^[M-^@M-^_\xa0\xe9" "7\r");
}

// CR LF and CR NUL end a line as CR does; an LF or NUL anywhere else is
// taken as typed.
TEST(CallerIo, LineEndsOfTelnetClients) {
  Fixture f;
  f.makeRemote();
  f.fake.line.incoming = std::string("1\r\n2\r\0", 6) + "3\r\r\n\n4\r" + std::string("6\0" "5\r", 4);
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    readLine(f.m);
    lines.push_back(f.m.inputLine);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"1\r", "2\r", "3\r", "\r", "\n4\r",
                                             std::string("6\0" "5\r", 4)}));
  EXPECT_EQ(f.fake.line.sent, std::string("1\r2\r3\r\r\n4\r6\0" "5\r", 14));
  EXPECT_EQ(f.fake.console.output, "1\r2\r3\r\r^J4\r6^@5\r");
}

TEST(CallerIo, HangUpWhileWaitingStopsTheRunAndRaisesDtr) {
  Fixture f;
  f.makeRemote();
  f.m.run.portsChosen = true;
  f.fake.line.incoming = "1";
  f.fake.line.dropCarrierWhenDone = true;
  EXPECT_TRUE(f.ends([&] { readLine(f.m); }));
  EXPECT_EQ(f.fake.console.output, "1CARRIER DROPPED!\r\n\f\r\n\x1b[2J");
  EXPECT_FALSE(f.fake.line.isOpen());
  EXPECT_EQ(f.fake.line.modemControl & kDtrBit, kDtrBit);
}

TEST(CallerIo, LocalCallerNeverTouchesTheLine) {
  Fixture f;
  f.fake.keyboard.type("5\r");
  printLine(f.m, "HELLO");
  askSelection(f.m, "? ");
  EXPECT_EQ(f.fake.line.modemStatusReads, 0);
  EXPECT_EQ(f.fake.line.sent, "");
  EXPECT_EQ(f.fake.console.output, "HELLO\r\n? 5\r");
}

}  // namespace
}  // namespace vel
