// DoorLockRecord encoding.
#include "common/door_lock.h"

#include "common/byte_codec.h"

namespace vel {

std::array<uint8_t, kDoorLockRecordSize> encodeDoorLock(const DoorLockRecord& r) {
  std::array<uint8_t, kDoorLockRecordSize> b{};
  encodeText(b.data(), kDoorLockRecordSize, r.description);
  return b;
}

DoorLockRecord decodeDoorLock(std::span<const uint8_t> b) {
  DoorLockRecord r;
  r.description = decodeText(b, 0, kDoorLockRecordSize);
  return r;
}

}  // namespace vel
