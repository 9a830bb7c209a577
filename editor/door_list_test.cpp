// The door list pager: list lines, choices by rounding, page breaks and the
// node without doors.
#include "editor/door_list.h"

#include <gtest/gtest.h>

#include "editor/editor_test_support.h"

namespace vel {
namespace {

using testing::doorFile;
using testing::EditorTest;

const std::string kHeader =
    "\f\r\n\x1b[2JLIST DOORS FOR THIS NODE\r\n------------------------\r\n\r\n";
const std::string kBlank33(33, ' ');

TEST(DoorListLine, NumberInThreeColumnsThenTheWholeDescription) {
  const std::string desc = "THE ARENA                        ";
  EXPECT_EQ(doorListLine(7, desc), "(  7)  THE ARENA                        ");
  EXPECT_EQ(doorListLine(42, desc), "( 42)  THE ARENA                        ");
  EXPECT_EQ(doorListLine(999, desc), "(999)  THE ARENA                        ");
  EXPECT_EQ(doorListLine(1000, desc), "(%1000)  THE ARENA                        ");
}

// A description of a hand-made or converted file may hold control bytes:
// the line shows them made visible, never raw, in the 33 columns of the
// description.
TEST(DoorListLine, ControlBytesOfTheDescriptionAreMadeVisible) {
  auto padded = [](std::string s) {
    s.resize(33, ' ');
    return s;
  };
  const struct {
    std::string stored;
    std::string line;
  } cases[] = {
      {padded("ARENA\r\nSH -c id"), "(  1)  ARENA^M^JSH -c id                "},
      {padded(std::string("NUL\0HERE", 8)), "(  1)  NUL^@HERE                        "},
      {padded("\x1b[2J\x1b]0;x\x07"), "(  1)  ^[[2J^[]0;x^G                    "},
      {padded("DEL\x7f TAB\t BS\b"), "(  1)  DEL^? TAB^I BS^H                 "},
      {padded("CSI\x9b" "2J C1\x80\x9f"), "(  1)  CSIM-^[2J C1M-^@M-^_             "},
      {padded("\xa0\xc9\xcd\xbb CP437 \xff"), "(  1)  \xa0\xc9\xcd\xbb CP437 \xff" +
                                                  std::string(21, ' ')},
      // Packed full: the visible forms that no longer fit are left out whole.
      {std::string(30, 'A') + "\r\x9b" "B", "(  1)  " + std::string(30, 'A') + "^M "},
      {std::string(33, '\x1b'), "(  1)  ^[^[^[^[^[^[^[^[^[^[^[^[^[^[^[^[ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(c.stored.size(), 33u);
    EXPECT_EQ(doorListLine(1, c.stored), c.line);
  }
}

TEST(ChosenDoor, RoundsHalfToEvenOverTheWholeNode) {
  struct Case {
    const char* typed;
    int64_t door;
  } cases[] = {
      {"2.5", 2}, {"3.5", 4}, {"2.7", 3},  {"20", 20}, {" 7 ", 7}, {"12ab", 12},
      {".", 0},   {"0", 0},   {"0.5", 0},  {".2", 0},  {"0.6", 1}, {"40", 40},
      {"39.6", 40}, {"40.4", 0}, {"41", 0}, {"-3", 0}, {"abc", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(chosenDoor(c.typed, 40), c.door);
  }
}

std::vector<std::string> numberedDoors(int n) {
  std::vector<std::string> d;
  for (int i = 1; i <= n; ++i) d.push_back("DOOR " + std::to_string(i));
  return d;
}

std::string listed(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) {
    std::string desc = "DOOR " + std::to_string(i);
    desc.resize(33, ' ');
    char num[8];
    std::snprintf(num, sizeof num, "(%3d)  ", i);
    s += num + desc + "\r\n";
  }
  return s;
}

TEST_F(EditorTest, ANodeWithoutDoorsShowsItsMessageAndPausesWithoutAPrompt) {
  openNode("");
  const long long before = fp.clock.totalSleptMs();
  EXPECT_FALSE(listDoors(e, true));
  EXPECT_EQ(fp.console.output, "\r\nThere are no doors for this node yet.\r\n");
  EXPECT_GE(fp.clock.totalSleptMs() - before, 2000);
  EXPECT_LE(fp.clock.totalSleptMs() - before, 3100);
  EXPECT_TRUE(fp.keyboard.empty());
}

TEST_F(EditorTest, SixteenDoorsAreOnePageWithOnlyTheClosingPrompt) {
  openNode(doorFile(numberedDoors(16)));
  fp.keyboard.type("\r");
  EXPECT_FALSE(listDoors(e, false));
  EXPECT_EQ(fp.console.output, kHeader + listed(1, 16) + "\r\nPress <RETURN>: ");
  EXPECT_EQ(e.currentDoor, 0);
}

TEST_F(EditorTest, SeventeenDoorsBreakAfterTheSixteenth) {
  openNode(doorFile(numberedDoors(17)));
  fp.keyboard.type("whatever\r\r");
  EXPECT_FALSE(listDoors(e, false));
  EXPECT_EQ(fp.console.output, kHeader + listed(1, 16) + "\r\nPress <RETURN> for more: " +
                                   kHeader + listed(17, 17) + "\r\nPress <RETURN>: ");
}

TEST_F(EditorTest, AChoiceAtAPageBreakNamesAnyDoorOfTheNode) {
  struct Case {
    const char* typed;  // at the first break, then Enter at every other prompt
    bool chosen;
    int64_t door;
    int pages;
  } cases[] = {
      {"20", true, 20, 1}, {"2.5", true, 2, 1}, {"0", false, 0, 3}, {"letters", false, 0, 3},
      {"41", false, 0, 3}, {"0.4", false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fp.console.output.clear();
    openNode(doorFile(numberedDoors(40)));
    fp.keyboard.type(std::string(c.typed) + "\r\r\r");
    EXPECT_EQ(listDoors(e, true), c.chosen);
    std::string expected = kHeader + listed(1, 16) + "\r\nEnter selection or press <RETURN> for more: ";
    if (c.pages == 3) {
      expected += kHeader + listed(17, 32) + "\r\nEnter selection or press <RETURN> for more: " +
                  kHeader + listed(33, 40) + "\r\nEnter selection or press <RETURN> for none: ";
    }
    EXPECT_EQ(fp.console.output, expected);
    if (c.chosen) {
      EXPECT_EQ(e.currentDoor, c.door);
      EXPECT_EQ(e.recordBuffer.description, "DOOR " + std::to_string(c.door) + std::string(c.door > 9 ? 26 : 27, ' '));
      EXPECT_EQ(e.recordBuffer.minSecurity, 9 + c.door);
    }
    while (!fp.keyboard.empty()) fp.keyboard.readKey();
    e.doorMenu.close();
  }
}

TEST_F(EditorTest, TheClosingChoiceRoundsToTheNearestDoor) {
  openNode(doorFile({"A", "B", "C"}));
  fp.keyboard.type("2.7\r");
  EXPECT_TRUE(listDoors(e, true));
  EXPECT_EQ(e.currentDoor, 3);
  EXPECT_EQ(e.recordBuffer.description, "C" + std::string(32, ' '));
  EXPECT_EQ(fp.console.output, kHeader + "(  1)  A" + std::string(32, ' ') + "\r\n(  2)  B" +
                                   std::string(32, ' ') + "\r\n(  3)  C" + std::string(32, ' ') +
                                   "\r\n\r\nEnter selection or press <RETURN> for none: ");
}

}  // namespace
}  // namespace vel
