// Previous-release door entries and their conversion, byte for byte.
#include "upgrade/previous_door.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::byteVector;

// A previous entry for minSecurity 10 and minMsgCallRatio 1.5, with the
// slot's 44 unread bytes filled with "#".
std::vector<uint8_t> sampleSlot(const std::string& spare) {
  std::vector<uint8_t> slot = {0x0A, 0x00};
  auto add = [&slot](const std::string& s) { slot.insert(slot.end(), s.begin(), s.end()); };
  add("THE ARENA                        ");  // description, 33
  add("ARENA.BAT   ");                       // remoteBatFile, 12
  add("PCB14 ");                             // bbsType, 6
  add("Y");                                  // ansiRequired
  add("08:00");                              // startTime
  add("17:00");                              // endTime
  slot.insert(slot.end(), {0x00, 0x00, 0xC0, 0x3F});
  add("YUSERS.LST   ");                      // useUserNameFile, userNameFile
  add(spare);                                // previousSpare, 3
  add(std::string(44, '#'));
  return slot;
}

TEST(PreviousDoor, EntryBytesLandOnTheFirst84BytesAndTheRestIsBlank) {
  const std::vector<uint8_t> slot = sampleSlot("LOC");
  ASSERT_EQ(slot.size(), 128u);
  const auto record = convertPreviousDoor(slot);
  std::vector<uint8_t> want(slot.begin(), slot.begin() + 84);
  want.insert(want.end(), 20, ' ');
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), want);

  const DoorRecord door = decodeDoor(record);
  EXPECT_EQ(door.minSecurity, 10);
  EXPECT_EQ(door.description, "THE ARENA                        ");
  EXPECT_EQ(door.bbsType, "PCB14 ");
  EXPECT_EQ(door.minMsgCallRatio, 1.5f);
  EXPECT_EQ(door.useUserNameFile, "Y");
  EXPECT_EQ(door.userNameFile, "USERS.LST   ");
  EXPECT_EQ(door.localBatFile, "LOC         ");
  EXPECT_EQ(door.lockDoor, " ");
  EXPECT_EQ(door.reserved, "          ");
}

TEST(PreviousDoor, BlankSpareGivesABlankLocalBatFile) {
  const DoorRecord door = decodeDoor(convertPreviousDoor(sampleSlot("   ")));
  EXPECT_EQ(door.localBatFile, std::string(12, ' '));
}

TEST(PreviousDoor, ASlotCutShortReadsItsMissingBytesAsZeroAndBlank) {
  std::vector<uint8_t> slot = sampleSlot("LOC");
  slot.resize(65);  // ends inside minMsgCallRatio
  const auto record = convertPreviousDoor(slot);
  std::vector<uint8_t> want(slot.begin(), slot.end());
  want.insert(want.end(), {0x00, 0x00, 0x00});
  want.insert(want.end(), 36, ' ');
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), want);

  const auto empty = convertPreviousDoor({});
  EXPECT_EQ(empty, encodeDoor(blankDoor()));
  EXPECT_EQ(byteVector(std::string(2, '\0') + std::string(62, ' ') + std::string(4, '\0') +
                  std::string(36, ' ')),
            std::vector<uint8_t>(empty.begin(), empty.end()));
}

TEST(PreviousDoor, HalfASlotIsAddedBeforeCounting) {
  const struct {
    uint64_t length;
    int64_t slots;
  } cases[] = {{0, 0},   {63, 0},  {64, 1},  {128, 1},           {340, 3},
               {384, 3}, {447, 3}, {448, 4}, {128 * 2 + 84, 3}, {128 * 2 + 63, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(previousSlotCount(c.length), c.slots);
  }
}

}  // namespace
}  // namespace vel
