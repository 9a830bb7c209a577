#include "menu/dropfiles/host_door_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/failure.h"
#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

using testing::crlf;

// n records of 128 bytes, record r filled with the byte r and carrying its
// number at its start.
std::string messageRecords(int n) {
  std::string s;
  for (int r = 1; r <= n; ++r) {
    std::string rec(128, static_cast<char>(r));
    rec[0] = 'R';
    rec[1] = static_cast<char>('0' + r % 10);
    s += rec;
  }
  return s;
}

TEST(HostDoorFile, MsgsHoldsExactlyTheHeadAfterALongerOldCopy) {
  DropFixture f;
  f.fake.dir.write("MESSAGES", messageRecords(10));
  f.fake.dir.write("MSGS", messageRecords(5));
  copyMessagesHead(f.m);
  EXPECT_EQ(f.read("MSGS"), messageRecords(3));
  EXPECT_EQ(f.read("MESSAGES"), messageRecords(10));
}

TEST(HostDoorFile, RecordsPastTheEndOfTheMessagesFileAreZero) {
  DropFixture f;
  f.m.config.nodeCount = 3;
  const std::string head = messageRecords(1) + "PART";
  f.fake.dir.write("MESSAGES", head);
  copyMessagesHead(f.m);
  EXPECT_EQ(f.read("MSGS"), head + std::string(124 + 2 * 128, '\0'));
}

TEST(HostDoorFile, MissingMessagesFileIsCreatedEmpty) {
  DropFixture f;
  copyMessagesHead(f.m);
  EXPECT_EQ(f.read("MSGS"), std::string(3 * 128, '\0'));
  EXPECT_TRUE(f.exists("MESSAGES"));
  EXPECT_EQ(f.read("MESSAGES"), "");
}

TEST(HostDoorFile, MessagesDirectoryThatDoesNotExistIsAFailure) {
  DropFixture f;
  f.m.config.messagesPath = "NOSUCH\\MESSAGES";
  try {
    writeHostDoorFile(f.m);
    FAIL() << "no failure";
  } catch (const ProgramFailure& e) {
    EXPECT_EQ(e.status.code(), kPathNotFound);
  }
  EXPECT_FALSE(f.exists("DORINFO1.DEF"));
}

// Node 4: 40 minutes left at intake at 21:00 (five held back), the door
// entered 12 minutes later; the host's file had 13 lines.
TEST(HostDoorFile, DoorInfoRewrittenWithTheMinutesLeftNow) {
  DropFixture f;
  setNodeFileNames(&f.m.run, "4");
  f.makeRemote(2, "2400 BAUD,N,8,1");
  f.m.caller.endMinute = 40 - 5 + 21 * 60;
  f.fake.clock.set("01-15-1990", "21:12:30");
  f.m.caller.lineSixNumber = -3;
  f.fake.dir.write("DORINFO4.DEF", std::string(13 * 6, 'x'));
  writeHostDoorFile(f.m);
  EXPECT_EQ(f.read("DORINFO4.DEF"),
            crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM2", "2400 BAUD,N,8,1", "-3 ",
                       "JOHN", "DOE", "AUSTIN", " 1 ", " 50 ", " 23 "}));
}

TEST(HostDoorFile, LaterRunOfTheVisitHasNoCityAndLineSixZero) {
  DropFixture f;
  f.m.caller.city = "";
  f.m.caller.lineSixNumber = 0;
  f.m.caller.graphicsMode = 0;
  writeHostDoorFile(f.m);
  EXPECT_EQ(f.read("DORINFO1.DEF"),
            crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM0", "9600 BAUD,N,8,1", " 0 ",
                       "JOHN", "DOE", "", " 0 ", " 50 ", " 45 "}));
}

TEST(HostDoorFile, TimeUpBeforeLineTwelveLeavesElevenLines) {
  DropFixture f;
  f.fake.clock.set("01-15-1990", "21:45:00");
  EXPECT_TRUE(f.ends([&] { writeHostDoorFile(f.m); }));
  EXPECT_EQ(f.read("DORINFO1.DEF"),
            crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM0", "9600 BAUD,N,8,1", " 1 ",
                       "JOHN", "DOE", "AUSTIN", " 1 ", " 50 "}));
  EXPECT_EQ(f.read("MSGS"), std::string(3 * 128, '\0'));
}

}  // namespace
}  // namespace vel
