// Add, delete and sort: the records written, compared whole, and a door menu
// file that is as it was whenever a step of a deletion or a sort fails.
#include "editor/door_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "editor/editor_test_support.h"

namespace vel {
namespace {

using testing::doorBytes;
using testing::doorFile;
using testing::EditorTest;

std::string records(const std::vector<std::string>& doors) {
  std::string s;
  for (const std::string& d : doors) s += d;
  return s;
}

TEST_F(EditorTest, AddWithOnlyTheSecurityLevelSavesAnUnknownDoorAtTheEnd) {
  openNode(doorFile({"ONE"}));
  fp.keyboard.type("5").f1();
  addDoor(e);
  const std::string added = std::string("\x05\x00", 2) + "UNKNOWN                          " +
                            std::string(29, ' ') + std::string(4, '\0') + std::string(36, ' ');
  EXPECT_EQ(file(), doorBytes("ONE", 10) + added);
  EXPECT_EQ(e.doorCount, 2);
  EXPECT_EQ(e.currentDoor, 2);
}

// The door count is taken from the file as it stands when the door is
// saved: a door that another program appended since the node was opened is
// kept, and the new door goes behind it.
TEST_F(EditorTest, AddAppendsBehindTheDoorsTheFileHoldsWhenSaved) {
  struct Case {
    const char* what;
    std::string meanwhile;  // the file when F1 is pressed
    std::string after;
    int64_t count;
  } cases[] = {
      {"as opened", doorFile({"ONE"}), doorFile({"ONE"}) + doorBytes("NEW"), 2},
      {"a door added meanwhile", doorFile({"ONE", "TWO"}),
       doorFile({"ONE", "TWO"}) + doorBytes("NEW"), 3},
      {"emptied meanwhile", "", doorBytes("NEW"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openNode(doorFile({"ONE"}));  // opened with one door
    fp.dir.write("VELLIST1.DEF", c.meanwhile);
    fp.keyboard.type("\rNEW").f1();
    addDoor(e);
    EXPECT_EQ(file(), c.after);
    EXPECT_EQ(e.doorCount, c.count);
    EXPECT_EQ(e.currentDoor, c.count);
    e.doorMenu.close();
  }
}

TEST_F(EditorTest, AddShowsTheEmptyFormAndEscapeWritesNothing) {
  openNode(doorFile({"ONE"}));
  fp.keyboard.type("7\rNEW DOOR\r\x1b");
  addDoor(e);
  EXPECT_EQ(file(), doorFile({"ONE"}));
  EXPECT_EQ(e.doorCount, 1);
  const std::string& out = fp.console.output;
  EXPECT_EQ(out.substr(out.rfind("\x1b[16;11H")),
            "\x1b[16;11HLock Door (Y/N)?    [ ]\x1b[5;32H\x1b[?25h7\x1b[5;32H7    "
            "\x1b[6;32H\x1b[?25hNEW DOOR\x1b[6;32HNEW DOOR                         "
            "\x1b[7;32H\x1b[?25h");
}

TEST_F(EditorTest, DeleteRemovesExactlyTheChosenDoorAfterAYes) {
  const std::string a = doorBytes("ALPHA", 1), b = doorBytes("BRAVO", 2),
                    c = doorBytes("CHARLIE", 3);
  struct Case {
    const char* typed;  // door number, then the answer
    std::string after;
    int64_t count;
  } cases[] = {
      {"1\ry\r", b + c, 2},       {"3\rYes\r", a + b, 2},  {"2\r  y\r", a + c, 2},
      {"2\rn\r", a + b + c, 3},   {"2\r\r", a + b + c, 3}, {"2\rok\r", a + b + c, 3},
      {"\r", a + b + c, 3},       {"9\r", a + b + c, 3},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.typed);
    openNode(a + b + c);
    fp.keyboard.type(cs.typed);
    deleteDoor(e);
    EXPECT_EQ(file(), cs.after);
    EXPECT_EQ(e.doorCount, cs.count);
    EXPECT_FALSE(fp.dir.exists("TE$$1.MP"));
    e.doorMenu.close();
  }
}

TEST_F(EditorTest, DeleteShowsTheDoorAndAsksAtRowTwenty) {
  openNode(doorFile({"ONLY"}));
  fp.keyboard.type("1\ry\r");
  deleteDoor(e);
  const std::string& out = fp.console.output;
  EXPECT_EQ(out.substr(out.find("\x1b[1;11H")),
            "\x1b[1;11HF1=Save Screen                        ESC=Return to Menu"
            "\x1b[1;34HDELETE A DOOR\x1b[2;34H-------------" +
                testing::kDrawnLabels +
            "\x1b[5;32H 10 \x1b[6;32HONLY                             \x1b[7;32H            "
            "\x1b[8;32H      \x1b[9;32H \x1b[10;32H     \x1b[11;32H     \x1b[12;32H 0 "
            "\x1b[13;32H \x1b[14;32H            \x1b[15;32H            \x1b[16;32H "
            "\x1b[20;11HDelete This Door? ");
  EXPECT_EQ(file(), "");
  EXPECT_EQ(e.doorCount, 0);
}

TEST_F(EditorTest, SortOrdersByCharacterCodeOverAllThirtyThreeCharacters) {
  openNode(doorFile({"b", "B", "a", "A", "AB", "A B"}));
  sortDoors(e);
  EXPECT_EQ(file(), records({doorBytes("A", 13), doorBytes("A B", 15), doorBytes("AB", 14),
                             doorBytes("B", 11), doorBytes("a", 12), doorBytes("b", 10)}));
  EXPECT_FALSE(fp.dir.exists("TE$$1.MP"));
}

// The exchange sort done on the file itself, record pair by record pair.
void exchangeSortInFile(DoorMenuFile& f, int64_t count) {
  for (int64_t i = 1; i < count; ++i) {
    for (int64_t j = i + 1; j <= count; ++j) {
      DoorRecord a, b;
      ASSERT_TRUE(f.readDoor(i, &a).ok());
      ASSERT_TRUE(f.readDoor(j, &b).ok());
      if (a.description > b.description) {
        ASSERT_TRUE(f.writeDoor(i, b).ok());
        ASSERT_TRUE(f.writeDoor(j, a).ok());
      }
    }
  }
}

TEST_F(EditorTest, EqualDescriptionsEndUpWhereTheExchangeSortPutsThem) {
  std::mt19937 random(1990);
  std::vector<std::vector<std::string>> files = {
      {"M", "A", "M", "C", "A", "M", "B", "A"},
      {"Z", "Z", "A", "Z", "A"},
  };
  std::vector<std::string> mixed;
  for (int i = 0; i < 300; ++i) mixed.push_back(std::string(1, "ABCab"[random() % 5]));
  files.push_back(mixed);
  for (const auto& descriptions : files) {
    SCOPED_TRACE(descriptions.size());
    std::string unsorted;
    for (size_t i = 0; i < descriptions.size(); ++i)
      unsorted += doorBytes(descriptions[i], static_cast<uint8_t>(i));
    fp.dir.write("EXPECTED.DEF", unsorted);
    DoorMenuFile expected;
    ASSERT_TRUE(expected.open(p.files, "EXPECTED.DEF").ok());
    exchangeSortInFile(expected, static_cast<int64_t>(descriptions.size()));
    expected.close();

    openNode(unsorted);
    sortDoors(e);
    EXPECT_EQ(file(), fp.dir.read("EXPECTED.DEF"));
    e.doorMenu.close();
  }
}

TEST_F(EditorTest, SortWritesNothingForFewerThanTwoDoorsOrWhenInOrder) {
  testing::FaultyFileSystem faulty(*fp.files);
  Platform watched{fp.clock, fp.console, fp.keyboard, fp.line, faulty, fp.waiter};
  for (const std::string& content : {std::string(), doorFile({"ONE"}), doorFile({"A", "B", "B"})}) {
    SCOPED_TRACE(content.size());
    fp.dir.write("VELLIST1.DEF", content);
    EditorRun run(watched);
    run.doorMenuName = "VELLIST1.DEF";
    ASSERT_TRUE(run.doorMenu.open(faulty, run.doorMenuName).ok());
    ASSERT_TRUE(run.doorMenu.doorCount(&run.doorCount).ok());
    faulty.opened.clear();
    sortDoors(run);
    EXPECT_TRUE(faulty.opened.empty());
    EXPECT_EQ(file(), content);
  }
}

TEST_F(EditorTest, SortFillsTheCountedFragmentOfADamagedFile) {
  std::string fragment = doorBytes("ZULU", 7).substr(0, 60);
  openNode(doorFile({"B", "A"}) + fragment);
  ASSERT_EQ(e.doorCount, 3);
  sortDoors(e);
  const std::string zulu = fragment + "    " + std::string(4, '\0') + std::string(36, ' ');
  EXPECT_EQ(file(), doorBytes("A", 11) + doorBytes("B", 10) + zulu);
}

TEST_F(EditorTest, AFailingStepOfADeleteOrSortLeavesEveryDoorInPlace) {
  struct Case {
    const char* name;
    const char* item;  // the menu keys up to the change
    std::function<void(testing::FaultyFileSystem&)> fault;
    const char* report;
  } cases[] = {
      {"delete, temporary file not created", "3\r1\ry\r",
       [](auto& f) { f.failOpen["TE$$1.MP"] = kPermissionDenied; }, "ERROR:  70 "},
      {"delete, disk full", "3\r1\ry\r", [](auto& f) { f.failWrites["TE$$1.MP"] = kDiskFull; },
       "ERROR:  61 "},
      {"delete, rename refused", "3\r1\ry\r",
       [](auto& f) { f.failRename["TE$$1.MP"] = kPathFileAccessError; }, "ERROR:  75 "},
      {"sort, disk full", "5\r", [](auto& f) { f.failWrites["TE$$1.MP"] = kDiskFull; },
       "ERROR:  61 "},
      {"sort, rename refused", "5\r",
       [](auto& f) { f.failRename["TE$$1.MP"] = kPermissionDenied; }, "ERROR:  70 "},
  };
  const std::string before = doorFile({"CHARLIE", "ALPHA", "BRAVO"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FaultyFileSystem faulty(*fp.files);
    c.fault(faulty);
    Platform withFault{fp.clock, fp.console, fp.keyboard, fp.line, faulty, fp.waiter};
    fp.dir.write("VELLIST1.DEF", before);
    fp.console.output.clear();
    fp.keyboard.type(std::string("1\r") + c.item + "7\r");
    EXPECT_EQ(runEditor(withFault, {}), 1);
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(fp.dir.exists("TE$$1.MP"));
    const std::string& out = fp.console.output;
    ASSERT_NE(out.rfind("ERROR:"), std::string::npos);
    EXPECT_EQ(out.substr(out.rfind("ERROR:")), std::string(c.report) + "\r\nIN LINE:  0 \r\n");
    while (!fp.keyboard.empty()) fp.keyboard.readKey();
  }
}

TEST_F(EditorTest, AddDeleteAndSortKeepTheDoorCountWithTheFile) {
  fp.dir.write("VELLIST1.DEF", doorFile({"BRAVO", "ALPHA"}));
  // Add CHARLIE, delete door 1 (BRAVO), sort, then list what is left.
  fp.keyboard.type("1\r2\r\rCHARLIE").f1();
  fp.keyboard.type("3\r1\ry\r5\r1\r\r7\r");
  EXPECT_EQ(runWhole(), 0);
  const std::string charlie = std::string("\0\0", 2) + "CHARLIE" + std::string(55, ' ') +
                              std::string(4, '\0') + std::string(36, ' ');
  EXPECT_EQ(file(), doorBytes("ALPHA", 11) + charlie);
  const std::string& out = fp.console.output;
  const size_t list = out.rfind("LIST DOORS FOR THIS NODE");
  EXPECT_EQ(out.substr(list, out.find("Press <RETURN>: ", list) + 16 - list),
            "LIST DOORS FOR THIS NODE\r\n------------------------\r\n\r\n"
            "(  1)  ALPHA                            \r\n"
            "(  2)  CHARLIE                          \r\n"
            "\r\nPress <RETURN>: ");
}

}  // namespace
}  // namespace vel
