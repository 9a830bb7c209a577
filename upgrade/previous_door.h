// The door menu file of the previous release: an 84-byte door entry in each
// 128-byte slot, and its conversion into the current 104-byte door record.
#ifndef VEL_UPGRADE_PREVIOUS_DOOR_H
#define VEL_UPGRADE_PREVIOUS_DOOR_H

#include <array>
#include <cstdint>
#include <span>

#include "common/door_menu_file.h"

namespace vel {

inline constexpr int kPreviousSlotSize = 128;
inline constexpr int kPreviousDoorSize = 84;

// floor((L + 64) / 128): half a slot is added, as the door menu file does
// with its records, so a last slot of 64 bytes or more counts.
int64_t previousSlotCount(uint64_t fileLength);

// The door record for one previous entry: bytes 0-83 land on bytes 0-83
// unchanged (minSecurity, the texts up to endTime, minMsgCallRatio,
// useUserNameFile, userNameFile and the first three bytes of localBatFile);
// bytes 84-103 are blanks, so lockDoor is blank. A slot cut short by the end
// of the file reads its missing bytes as zero for numbers, blank for text.
std::array<uint8_t, kDoorRecordSize> convertPreviousDoor(std::span<const uint8_t> slot);

}  // namespace vel

#endif  // VEL_UPGRADE_PREVIOUS_DOOR_H
