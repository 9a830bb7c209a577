// The door form: its drawing, the values shown, the keys of one field, the
// storing rules and the field-to-field loop of an edit.
#include "editor/door_form.h"

#include <gtest/gtest.h>

#include "editor/editor_test_support.h"

namespace vel {
namespace {

using testing::doorBytes;
using testing::doorFile;
using testing::EditorTest;

const char* endName(EndKey k) {
  switch (k) {
    case EndKey::kEnter: return "Enter";
    case EndKey::kEscape: return "Escape";
    case EndKey::kSave: return "Save";
    case EndKey::kUp: return "Up";
    case EndKey::kDown: return "Down";
  }
  return "?";
}

TEST_F(EditorTest, TheFormIsDrawnWithItsHintsTitleAndTwelveLabels) {
  drawForm(e, "ADD A DOOR", "----------", 36);
  EXPECT_EQ(fp.console.output,
            "\f\r\n\x1b[2J"
            "\x1b[1;11HF1=Save Screen                        ESC=Return to Menu"
            "\x1b[1;36HADD A DOOR\x1b[2;36H----------" +
                testing::kDrawnLabels);
}

TEST_F(EditorTest, FieldsShowPrintedNumbersAndFullStoredWidths) {
  e.recordBuffer = decodeDoor(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(
      "\xff\x7f" "THE ARENA                        " "ARENA.BAT   " "PCB14 " "Y" "09:30" "23:00"
      "\x00\x00\x80\x3e" "N" "ARENA.USR   " "LOCAL.BAT   " "y" "          "), 104));
  showFields(e);
  EXPECT_EQ(fp.console.output,
            "\x1b[5;32H 32767 \x1b[6;32HTHE ARENA                        \x1b[7;32HARENA.BAT   "
            "\x1b[8;32HPCB14 \x1b[9;32HY\x1b[10;32H09:30\x1b[11;32H23:00\x1b[12;32H .25 "
            "\x1b[13;32HN\x1b[14;32HARENA.USR   \x1b[15;32HLOCAL.BAT   \x1b[16;32Hy");
}

// Text fields of a hand-made or converted door record may hold control
// bytes: each is shown made visible in its field, never raw.
TEST_F(EditorTest, ControlBytesOfATextFieldAreShownVisible) {
  const struct {
    size_t offset;
    std::string stored;
    std::string shown;  // the whole showFields output
  } cases[] = {
      {2, std::string("ARENA\r\nSH -c id\0", 16) + std::string(17, ' '),
       "\x1b[5;32H 10 \x1b[6;32HARENA^M^JSH -c id^@              \x1b[7;32H            "},
      {35, std::string("X\x1b[2JY.BAT", 11) + " ",
       "\x1b[5;32H 10 \x1b[6;32HBASE                             \x1b[7;32HX^[[2JY.BAT "},
      {35, "\x9b" "31mRED.BAT\x7f ",
       "\x1b[5;32H 10 \x1b[6;32HBASE                             \x1b[7;32HM-^[31mRED.B"},
  };
  const std::string rest =
      "\x1b[8;32H      \x1b[9;32H \x1b[10;32H     \x1b[11;32H     \x1b[12;32H 0 "
      "\x1b[13;32H \x1b[14;32H            \x1b[15;32H            \x1b[16;32H ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string bytes = doorBytes("BASE", 10);
    bytes.replace(c.offset, c.stored.size(), c.stored);
    e.recordBuffer = decodeDoor(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    fp.console.output.clear();
    showFields(e);
    EXPECT_EQ(fp.console.output, c.shown + rest);
    const auto kept = encodeDoor(e.recordBuffer);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), bytes);
  }
}

// An edit that leaves such a field alone writes its bytes back as stored;
// a field typed anew holds what was typed.
TEST_F(EditorTest, AnEditKeepsTheStoredBytesOfTheFieldsNotTyped) {
  std::string door = doorBytes("ARENA", 10);
  door.replace(2, 13, std::string("ARENA\r\nSH\0\x1b[2J", 13));
  door.replace(35, 4, "X\r\n\x9b");
  openNode(door);
  fp.keyboard.type("1\r20\r").f1();  // only the security level typed
  editDoor(e);
  std::string kept = door;
  kept[0] = 20;
  EXPECT_EQ(file(), kept);
  e.doorMenu.close();

  openNode(door);
  fp.keyboard.type("1\r\rNEW\r").f1();  // the description typed anew
  editDoor(e);
  std::string typed = door;
  typed.replace(2, 33, "NEW" + std::string(30, ' '));
  EXPECT_EQ(file(), typed);
}

TEST_F(EditorTest, AFieldTakesOnlyItsKindOfKeyUpToItsWidth) {
  struct Case {
    const char* name;
    int field;
    std::function<void(testing::FakeKeyboard&)> keys;
    std::string text;
    EndKey end;
    std::string screen;  // after the cursor is placed and shown
  } cases[] = {
      {"numeric filter", 1, [](auto& k) { k.type("2a .5\r"); }, "2.5", EndKey::kEnter,
       "2.5\x1b[5;32H2.5  "},
      {"width limit", 6, [](auto& k) { k.type("123456"); k.down(); }, "12345", EndKey::kDown,
       "12345"},
      {"one-character field", 5, [](auto& k) { k.type("yn\r"); }, "y", EndKey::kEnter,
       "y\x1b[9;32Hy"},
      {"backspace", 2, [](auto& k) { k.type("AB\b\b\bC\x1b"); }, "C", EndKey::kEscape,
       "AB\x1b[6;32HA \x1b[6;33H\x1b[6;32H \x1b[6;32HC"},
      {"enter alone keeps the field", 3, [](auto& k) { k.type("\r"); }, "", EndKey::kEnter, ""},
      {"other keys ignored", 3, [](auto& k) { k.type("\t\x01\x7f\x80"); k.other(); k.type("~"); k.f1(); },
       "~", EndKey::kSave, "~"},
      {"F1 in the middle of typing", 10, [](auto& k) { k.type("US"); k.f1(); }, "US",
       EndKey::kSave, "US"},
      {"up", 1, [](auto& k) { k.type("7"); k.up(); }, "7", EndKey::kUp, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp.console.output.clear();
    c.keys(fp.keyboard);
    const FieldInput in = readField(e, c.field);
    EXPECT_EQ(in.text, c.text);
    EXPECT_STREQ(endName(in.end), endName(c.end));
    const std::string place =
        "\x1b[" + std::to_string(c.field + 4) + ";32H\x1b[?25h";
    EXPECT_EQ(fp.console.output, place + c.screen);
    EXPECT_TRUE(fp.keyboard.empty());
  }
}

TEST_F(EditorTest, TypedTextIsStoredByEachFieldsRule) {
  struct Case {
    int field;
    const char* typed;
    size_t offset;
    std::string bytes;  // what the record holds there afterwards
  } cases[] = {
      {1, "2.5", 0, {"\x02\x00", 2}},
      {1, "3.5", 0, {"\x04\x00", 2}},
      {1, ".", 0, {"\x00\x00", 2}},
      {1, "32767", 0, {"\xff\x7f", 2}},
      {1, "32768", 0, {"\x0a\x00", 2}},  // too large: the former 10 stays
      {1, "99999", 0, {"\x0a\x00", 2}},
      {8, "1.5", 64, {"\x00\x00\xc0\x3f", 4}},
      {8, ".25", 64, {"\x00\x00\x80\x3e", 4}},
      {2, "Arena", 2, "Arena                            "},
      {4, "pcb14", 47, "PCB14 "},
      {5, "y", 53, "Y"},
      {9, "y", 68, "Y"},
      {12, "y", 93, "y"},
      {6, "9:30", 54, "09:30"},
      {6, "930", 54, "     "},
      {6, "12345", 54, "12345"},
      {7, "23:59", 59, "23:59"},
      {10, "users.txt", 69, "users.txt   "},
      {11, " ", 81, "            "},
  };
  const std::string base = doorBytes("BASE", 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    e.recordBuffer = decodeDoor(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(base.data()), base.size()));
    storeField(e, c.field, c.typed);
    const auto got = encodeDoor(e.recordBuffer);
    std::string expected = base;
    expected.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(std::string(got.begin(), got.end()), expected);
  }
}

TEST_F(EditorTest, ATooLargeSecurityLevelIsShownAgainAndTheFormGoesOn) {
  openNode(doorFile({"ARENA"}));  // security 10
  fp.keyboard.type("1\r32768\r");
  fp.keyboard.type("X").f1();
  editDoor(e);
  const std::string after = fp.console.output.substr(fp.console.output.rfind("\x1b[16;11H"));
  EXPECT_EQ(after,
            "\x1b[16;11HLock Door (Y/N)?    [ ]"
            "\x1b[5;32H 10 \x1b[6;32HARENA                            \x1b[7;32H            "
            "\x1b[8;32H      \x1b[9;32H \x1b[10;32H     \x1b[11;32H     \x1b[12;32H 0 "
            "\x1b[13;32H \x1b[14;32H            \x1b[15;32H            \x1b[16;32H "
            "\x1b[5;32H\x1b[?25h32768\x1b[5;32H32768\x1b[5;32H 10  \x1b[5;32H"
            "\x1b[6;32H\x1b[?25hX");
  EXPECT_EQ(file(), doorBytes("X", 10));
}

TEST_F(EditorTest, TheFormWrapsAroundAtBothEnds) {
  struct Case {
    const char* name;
    std::function<void(testing::FakeKeyboard&)> keys;
    std::string door;
  } cases[] = {
      {"up on field 1 goes to field 12", [](auto& k) { k.up(); k.type("N"); k.f1(); },
       [] { std::string d = doorBytes("ARENA", 10); d[93] = 'N'; return d; }()},
      {"enter on field 12 goes to field 1",
       [](auto& k) { k.type("\r\r\r\r\r\r\r\r\r\r\r\r"); k.type("42"); k.f1(); },
       doorBytes("ARENA", 42)},
      {"down, down, up lands on field 2", [](auto& k) { k.down(); k.down(); k.up(); k.type("Q"); k.f1(); },
       doorBytes("Q", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openNode(doorFile({"ARENA"}));
    fp.keyboard.type("1\r");
    c.keys(fp.keyboard);
    editDoor(e);
    EXPECT_EQ(file(), c.door);
    EXPECT_TRUE(fp.keyboard.empty());
    e.doorMenu.close();
  }
}

TEST_F(EditorTest, EscapeAfterTypingInSeveralFieldsWritesNothing) {
  const std::string before = doorFile({"ONE", "TWO"});
  openNode(before);
  fp.keyboard.type("2\r99\rNEW NAME\rX.BAT\x1b");
  editDoor(e);
  EXPECT_EQ(file(), before);
}

TEST_F(EditorTest, EditSavesTheWholeDoorInItsPlace) {
  openNode(doorFile({"ONE", "TWO", "THREE"}));
  // 1700 has four characters, so it too gets the leading zero: 01700.
  fp.keyboard.type("2\r25\rTwo Doors\rTWO.BAT\rwc1\ry\r9:00\r1700\r2.5\ry\rTWO.USR\rTWOL.BAT\ry");
  fp.keyboard.f1();
  editDoor(e);
  const std::string two = std::string("\x19\x00", 2) + "Two Doors                        " +
                          "TWO.BAT     WC1   Y09:0001700" + std::string("\x00\x00\x20\x40", 4) +
                          "YTWO.USR     TWOL.BAT    y          ";
  EXPECT_EQ(file(), doorBytes("ONE", 10) + two + doorBytes("THREE", 12));
}

TEST_F(EditorTest, EditWithNothingChosenShowsNoForm) {
  openNode(doorFile({"ONE"}));
  fp.keyboard.type("5\r");
  editDoor(e);
  EXPECT_EQ(fp.console.output.find("EDIT A DOOR"), std::string::npos);
  EXPECT_EQ(file(), doorFile({"ONE"}));
}

}  // namespace
}  // namespace vel
