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
  void makeRemote() {
    m.caller.comPort = "COM2";
    m.caller.comNumber = 2;
    m.caller.lineSettings = "2400,N,8,1";
    fake.line.open("COM2:2400,N,8,1");
  }
};

TEST(CallerIo, StatusLineOfTheFrame) {
  Fixture f;
  f.m.caller.minutesRemaining = 45;
  EXPECT_EQ(statusLine(f.m), "= SEC LVL: 100" + std::string(15, ' ') + "ARENAS FOR THE BRAVE" +
                                 std::string(15, ' ') + "TIME LEFT: 45 =");
  EXPECT_EQ(statusLine(f.m).size(), 79u);
}

TEST(CallerIo, BannerGoesToBothScreens) {
  Fixture f;
  f.makeRemote();
  f.m.caller.minutesRemaining = 45;
  drawBanner(f.m);
  const std::string rule(79, '=');
  const std::string frame = "\f\r\n" + rule + "\r\n" + "=" + std::string(31, ' ') +
                            "VELPORTA  V4.0" + std::string(32, ' ') + "=\r\n" + "=" +
                            std::string(29, ' ') + "THE VELMORA'S LAIR" + std::string(30, ' ') +
                            "=\r\n" + statusLine(f.m) + "\r\n" + rule + "\r\n\r\n";
  EXPECT_EQ(f.fake.line.sent, frame);
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J" + frame.substr(3));
}

TEST(CallerIo, LongBbsNameStandsBetweenTheBorders) {
  Fixture f;
  f.m.caller.bbsName = std::string(80, 'X');
  drawBanner(f.m);
  EXPECT_NE(f.fake.console.output.find("\r\n=" + std::string(80, 'X') + "=\r\n"), std::string::npos);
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

TEST(CallerIo, TimeRunsOutWhileWaitingForAKey) {
  Fixture f;
  f.m.caller.endMinute = 21 * 60 + 2;
  f.fake.keyboard.patience = 1000000;
  EXPECT_TRUE(f.ends([&] { readLine(f.m); }));
  EXPECT_EQ(f.fake.clock.timeText(), "21:02:00");
  EXPECT_EQ(f.fake.console.output, "TIME EXPIRED!\r\n\f\r\n\x1b[2J");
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
