#include "menu/door_menu.h"

#include <gtest/gtest.h>

#include "common/clock_text.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::blanks;
using testing::MenuFixture;

const std::string kPagePrompt = "Enter Selection (or CR for more or 'E' to exit): ";
const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

// The door lines of numberedDoors as the menu lists them: the numbers end
// in one column, the descriptions keep their 33 characters.
const std::string kDoorLines[] = {
    "                 1  DOOR 1                           ",
    "                 2  DOOR 2                           ",
    "                 3  DOOR 3                           ",
    "                 4  DOOR 4                           ",
    "                 5  DOOR 5                           ",
    "                 6  DOOR 6                           ",
    "                 7  DOOR 7                           ",
    "                 8  DOOR 8                           ",
    "                 9  DOOR 9                           ",
    "                10  DOOR 10                          ",
    "                11  DOOR 11                          ",
    "                12  DOOR 12                          ",
    "                13  DOOR 13                          ",
    "                14  DOOR 14                          ",
    "                15  DOOR 15                          ",
    "                16  DOOR 16                          ",
    "                17  DOOR 17                          ",
    "                18  DOOR 18                          ",
    "                19  DOOR 19                          ",
    "                20  DOOR 20                          ",
};

// A remote caller at level 50 before node 1's menu of the given doors; what
// the caller types comes over the line.
struct Menu : MenuFixture {
  explicit Menu(const std::vector<DoorRecord>& list) : doors(list) {
    m.config.doorsTitle = "ARENAS FOR THE BRAVE";
    m.config.nodeCount = 2;
    m.caller.bbsName = "THE VELMORA'S LAIR";
    remoteJohnDoe(21 * 60 + 45);
    testing::writeDoors(fake.dir, "VELLIST1.DEF", doors);
    check(m.doorMenu.open(platform.files, "VELLIST1.DEF"));
    check(m.doorMenu.doorCount(&m.run.doorCount));
    checkTime(m);
  }
  // Runs the menu on what the caller types; the number of the door it
  // returned, or 0 when the run ended.
  int64_t choose(const std::string& typed) {
    fake.line.incoming = typed;
    try {
      const DoorRecord d = runDoorMenu(m);
      for (size_t i = 0; i < doors.size(); ++i)
        if (encodeDoor(doors[i]) == encodeDoor(d)) return static_cast<int64_t>(i + 1);
      ADD_FAILURE() << "returned a door not in the file";
    } catch (const EndOfRun&) {
    }
    return 0;
  }
  // Door lines from to to of kDoorLines, each with its line end.
  static std::string lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += kDoorLines[i - 1] + "\r\n";
    return out;
  }
  // The frame with 45 minutes left.
  static std::string frame() { return testing::velmoraFrame(testing::kStatusLeft45); }
  std::vector<DoorRecord> doors;
};

TEST(DoorMenu, TwentyDoorsFillOnePageAndThenTheRest) {
  Menu f(testing::numberedDoors(20));
  EXPECT_EQ(f.choose("\rE\r"), 0);
  EXPECT_EQ(f.fake.line.sent, f.frame() + f.lines(1, 15) + "\r\n" + blanks(15) + kPagePrompt +
                                  "\r" + f.frame() + f.lines(16, 20) + "\r\n" + blanks(15) +
                                  kLastPrompt + "E\r");
}

TEST(DoorMenu, FifteenDoorsNeedNoPagePromptAndTheLocalScreenReadsTheSame) {
  Menu f(testing::numberedDoors(15));
  EXPECT_EQ(f.choose("E\r"), 0);
  const std::string caller = f.frame() + f.lines(1, 15) + "\r\n" + blanks(15) + kLastPrompt + "E\r";
  EXPECT_EQ(f.fake.line.sent, caller);
  // The local screen also clears with the terminal's own sequence, and once
  // more at the end of the run.
  EXPECT_EQ(f.fake.console.output, "\f\r\n\x1b[2J" + caller.substr(3) + "\f\r\n\x1b[2J");
}

TEST(DoorMenu, HiddenLastRecordStillGetsItsPagePrompt) {
  auto doors = testing::numberedDoors(16);
  doors[15].minSecurity = 200;
  Menu f(doors);
  EXPECT_EQ(f.choose("\rE\r"), 0);
  EXPECT_EQ(f.fake.line.sent, f.frame() + f.lines(1, 15) + "\r\n" + blanks(15) + kPagePrompt +
                                  "\r" + f.frame() + "\r\n" + blanks(15) + kLastPrompt + "E\r");
}

TEST(DoorMenu, DoorsAboveTheCallersLevelAreNeitherShownNorCounted) {
  auto doors = testing::numberedDoors(20);
  doors[2].minSecurity = 51;  // door 3
  doors[4].minSecurity = 200;  // door 5
  Menu f(doors);
  EXPECT_EQ(f.choose("\rE\r"), 0);
  EXPECT_EQ(f.fake.line.sent, f.frame() + f.lines(1, 2) + f.lines(4, 4) + f.lines(6, 17) + "\r\n" +
                                  blanks(15) + kPagePrompt + "\r" + f.frame() + f.lines(18, 20) +
                                  "\r\n" + blanks(15) + kLastPrompt + "E\r");
}

TEST(DoorMenu, DoorInRangeButAboveTheLevelIsRefusedAndListedAgain) {
  auto doors = testing::numberedDoors(3);
  doors[1].minSecurity = 200;
  Menu f(doors);
  EXPECT_EQ(f.choose("2\r3\r"), 3);
  const std::string listing = f.frame() + f.lines(1, 1) + f.lines(3, 3) + "\r\n" + blanks(16) + kLastPrompt;
  EXPECT_EQ(f.fake.line.sent, listing + "2\r" + "\r\n\r\n" +
                                  "               YOU DON'T HAVE ACCESS TO THAT DOOR!!!!\r\n" +
                                  listing + "3\r");
  EXPECT_EQ(f.fake.clock.timeText(), "21:00:03");  // the 3-second pause
}

TEST(DoorMenu, NoDoorOpenToTheCaller) {
  auto doors = testing::numberedDoors(3);
  for (auto& d : doors) d.minSecurity = 200;
  Menu f(doors);
  EXPECT_EQ(f.choose("E\r"), 0);
  // Before any door line the prompt stands where it stands after doors 1 to 9.
  EXPECT_EQ(f.fake.line.sent, f.frame() + "\r\n" + blanks(16) + kLastPrompt + "E\r");
}

TEST(DoorMenu, SelectionRoundsHalfToEvenAndRangesUseTheTypedValue) {
  struct Case {
    int doors;
    std::string answer;
    int64_t door;  // 19 (of 20) or 4 (of 5): the answer named no door
  } cases[] = {
      // At a page prompt (20 doors); an answer naming no door shows the next
      // page, where 19 is typed.
      {20, " 3", 3}, {20, "3x", 3}, {20, "3.4", 3}, {20, "2.5", 2}, {20, "3.5", 4},
      {20, "0.6", 1}, {20, "18", 18}, {20, "19.6", 20}, {20, "20.4", 19}, {20, "20.6", 19}, {20, "", 19},
      {20, "R", 19}, {20, "-1", 19}, {20, "0", 19}, {20, ".3", 19}, {20, ".5", 19},
      // At the last prompt (5 doors); an answer naming no door lists again,
      // and 4 is typed.
      {5, "0.6", 4}, {5, "2.5", 2}, {5, "4.6", 5}, {5, "5.4", 4}, {5, "5.6", 4}, {5, "R", 4}, {5, "", 4},
      {5, "1", 1}, {5, "e", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.doors << " doors, '" << c.answer << "'");
    Menu f(testing::numberedDoors(c.doors));
    const std::string fallback = c.doors == 20 ? "19\r" : "4\r";
    EXPECT_EQ(f.choose(c.answer + "\r" + fallback), c.door) << c.doors << " '" << c.answer << "'";
  }
}

TEST(DoorMenu, DoorNumbersFrom100OnStandOneColumnFurtherRight) {
  Menu f(testing::numberedDoors(105));
  EXPECT_EQ(f.choose("\r\r\r\r\r\rE\r"), 0);
  // The seventh page: doors 91 to 105.
  const std::string lastPage =
      Menu::frame() +
      "                91  DOOR 91                          \r\n"
      "                92  DOOR 92                          \r\n"
      "                93  DOOR 93                          \r\n"
      "                94  DOOR 94                          \r\n"
      "                95  DOOR 95                          \r\n"
      "                96  DOOR 96                          \r\n"
      "                97  DOOR 97                          \r\n"
      "                98  DOOR 98                          \r\n"
      "                99  DOOR 99                          \r\n"
      "                100  DOOR 100                         \r\n"
      "                101  DOOR 101                         \r\n"
      "                102  DOOR 102                         \r\n"
      "                103  DOOR 103                         \r\n"
      "                104  DOOR 104                         \r\n"
      "                105  DOOR 105                         \r\n"
      "\r\n" +
      blanks(15) + kLastPrompt + "E\r";
  const std::string& sent = f.fake.line.sent;
  ASSERT_GE(sent.size(), lastPage.size());
  EXPECT_EQ(sent.substr(sent.size() - lastPage.size()), lastPage);
}

TEST(DoorMenu, RefusalOfAnAccessRuleListsAgain) {
  auto doors = testing::numberedDoors(2);
  doors[0].useUserNameFile = "Y";
  doors[0].userNameFile = "MISSING.LST ";
  Menu f(doors);
  EXPECT_EQ(f.choose("1\r2\r"), 2);
  const std::string listing = f.frame() + f.lines(1, 2) + "\r\n" + blanks(16) + kLastPrompt;
  EXPECT_EQ(f.fake.line.sent, listing + "1\r" + "\r\n\r\n" +
                                  "                You must ask the Sysop for access to this door\r\n" +
                                  listing + "2\r");
}

TEST(DoorMenu, CallerWhoHangsUpAtThePromptIsStopped) {
  Menu f(testing::numberedDoors(2));
  f.m.run.portsChosen = true;
  f.fake.line.dropCarrierWhenDone = true;
  EXPECT_EQ(f.choose("1"), 0);
  const std::string& out = f.fake.console.output;
  const std::string end = kLastPrompt + "1CARRIER DROPPED!\r\n\f\r\n\x1b[2J";
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_FALSE(f.fake.dir.exists("RCTTY1.BAT"));
}

}  // namespace
}  // namespace vel
