// Previous-release door entries into door records.
#include "upgrade/previous_door.h"

#include <algorithm>

#include "common/record_file.h"

namespace vel {

int64_t previousSlotCount(uint64_t fileLength) {
  return recordCount(fileLength, kPreviousSlotSize, CountRule::kHalfAdded);
}

std::array<uint8_t, kDoorRecordSize> convertPreviousDoor(std::span<const uint8_t> slot) {
  // Start from the blank new door (numbers zero, texts blank) and lay the
  // entry's bytes over it.
  std::array<uint8_t, kDoorRecordSize> record = encodeDoor(blankDoor());
  const size_t n = std::min(slot.size(), static_cast<size_t>(kPreviousDoorSize));
  std::copy_n(slot.begin(), n, record.begin());
  return record;
}

}  // namespace vel
