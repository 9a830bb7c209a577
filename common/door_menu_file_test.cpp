#include "common/door_menu_file.h"

#include <gtest/gtest.h>

#include "common/door_lock.h"
#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::byteVector;

TEST(DoorRecord, ByteLayout) {
  DoorRecord d = blankDoor();
  d.minSecurity = 10;
  d.minMsgCallRatio = 1.5f;
  d.description = "ARENA OF DEATH";
  d.remoteBatFile = "ARENA.BAT";
  d.bbsType = "PCB14";
  d.ansiRequired = "Y";
  d.startTime = "08:00";
  d.endTime = "17:00";
  d.useUserNameFile = "Y";
  d.userNameFile = "ARENA.USR";
  d.localBatFile = "LOCAL.BAT";
  d.lockDoor = "Y";
  auto b = encodeDoor(d);
  std::string expected;
  expected += std::string("\x0A\x00", 2);
  expected += "ARENA OF DEATH                   ";  // 33
  expected += "ARENA.BAT   ";
  expected += "PCB14 ";
  expected += "Y";
  expected += "08:00";
  expected += "17:00";
  expected += std::string("\x00\x00\xC0\x3F", 4);
  expected += "Y";
  expected += "ARENA.USR   ";
  expected += "LOCAL.BAT   ";
  expected += "Y";
  expected += "          ";
  ASSERT_EQ(expected.size(), 104u);
  EXPECT_EQ(std::string(b.begin(), b.end()), expected);
  DoorRecord back = decodeDoor(b);
  EXPECT_EQ(encodeDoor(back), b);
  EXPECT_EQ(back.description, "ARENA OF DEATH                   ");
}

TEST(DoorRecord, NewDoorBytesAndLongTextIsCut) {
  auto b = encodeDoor(blankDoor());
  std::string expected = std::string(2, '\0') + std::string(62, ' ') + std::string(4, '\0') +
                         std::string(36, ' ');
  EXPECT_EQ(std::string(b.begin(), b.end()), expected);
  DoorRecord d = blankDoor();
  d.remoteBatFile = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(decodeDoor(encodeDoor(d)).remoteBatFile, "ABCDEFGHIJKL");
}

TEST(DoorRecord, ShortRecordReadsBlankTextAndZeroNumbers) {
  std::string part = std::string("\x05\x00", 2) + "SHORT";
  DoorRecord d = decodeDoor(byteVector(part));
  EXPECT_EQ(d.minSecurity, 5);
  EXPECT_EQ(d.description, "SHORT" + std::string(28, ' '));
  EXPECT_EQ(d.minMsgCallRatio, 0.0f);
  EXPECT_EQ(d.lockDoor, " ");
}

TEST(DoorMenuFile, CountReadWriteAppend) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  EXPECT_EQ(doorMenuFileName("1"), "VELLIST1.DEF");
  EXPECT_EQ(doorMenuFileName("01"), "VELLIST01.DEF");
  DoorMenuFile f;
  ASSERT_TRUE(f.open(*fs, doorMenuFileName("1")).ok());
  int64_t n = -1;
  ASSERT_TRUE(f.doorCount(&n).ok());
  EXPECT_EQ(n, 0);
  for (int i = 1; i <= 3; ++i) {
    DoorRecord d = blankDoor();
    d.minSecurity = i;
    d.description = "DOOR " + std::to_string(i);
    ASSERT_TRUE(f.writeDoor(i, d).ok());
  }
  ASSERT_TRUE(f.doorCount(&n).ok());
  EXPECT_EQ(n, 3);
  std::string bytes = dir.read("VELLIST1.DEF");
  ASSERT_EQ(bytes.size(), 312u);
  EXPECT_EQ(bytes.substr(208, 7), std::string("\x03\x00", 2) + "DOOR ");
  DoorRecord d;
  ASSERT_TRUE(f.readDoor(2, &d).ok());
  EXPECT_EQ(d.minSecurity, 2);
  f.close();
  dir.write("VELLIST1.DEF", bytes + std::string(52, ' '));
  ASSERT_TRUE(f.open(*fs, "VELLIST1.DEF").ok());
  ASSERT_TRUE(f.doorCount(&n).ok());
  EXPECT_EQ(n, 4);
  ASSERT_TRUE(f.readDoor(4, &d).ok());
  EXPECT_EQ(d.minMsgCallRatio, 0.0f);
  EXPECT_EQ(d.reserved, std::string(10, ' '));
}

// The node texts that name a node's files, and the one lock file of a node
// whatever the case it is typed in.
TEST(NodeText, LettersAndDigitsOnlyNameANodesFiles) {
  const struct {
    std::string text;
    bool isNode;
    std::string lockFile;
  } cases[] = {
      {"1", true, "VELLIST1.LCK"},         {"01", true, "VELLIST01.LCK"},
      {"12A", true, "VELLIST12A.LCK"},     {"node7", true, "VELLISTNODE7.LCK"},
      {"z", true, "VELLISTZ.LCK"},         {"", false, ""},
      {"../x", false, ""},                 {"C:1", false, ""},
      {"\\x", false, ""},                 {"1 2", false, ""},
      {std::string("1\0", 2), false, ""},  {"1\r", false, ""},
      {"\xc3\xa9", false, ""},             {"1.DEF", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isNodeText(c.text), c.isNode);
    if (c.isNode) {
      EXPECT_EQ(nodeLockFileName(c.text), c.lockFile);
    }
  }
}

// The node's lock is held by one open of its lock file at a time: a second
// holder, in this process or another, gets none until the first is closed.
TEST(NodeText, OneHolderOfANodeAtATime) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  std::unique_ptr<File> first, second, third;
  ASSERT_TRUE(holdNode(*fs, "a", &first).ok());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(holdNode(*fs, "A", &second).ok());
  EXPECT_EQ(second, nullptr);
  first.reset();
  ASSERT_TRUE(holdNode(*fs, "A", &third).ok());
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"VELLISTA.LCK", ""}}));
}

TEST(DoorLockRecord, BlankIsFree) {
  DoorLockRecord r = decodeDoorLock(byteVector(""));
  EXPECT_TRUE(r.isFree());
  r.description = "ARENA";
  auto b = encodeDoorLock(r);
  EXPECT_EQ(std::string(b.begin(), b.end()), "ARENA" + std::string(28, ' '));
  EXPECT_FALSE(decodeDoorLock(b).isFree());
}

}  // namespace
}  // namespace vel
