// Lock file VELLATCH: one 33-byte door lock record per node, record k for
// node k, 33 blanks when the node holds no lock.
#ifndef VEL_COMMON_DOOR_LOCK_H
#define VEL_COMMON_DOOR_LOCK_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vel {

inline constexpr int kDoorLockRecordSize = 33;
inline constexpr const char* kDoorLockFileName = "VELLATCH";

struct DoorLockRecord {
  std::string description = std::string(33, ' ');  // the locked door's description
  bool isFree() const { return description == std::string(33, ' '); }
};

std::array<uint8_t, kDoorLockRecordSize> encodeDoorLock(const DoorLockRecord& r);
// A short or missing record reads as blanks: it matches no door.
DoorLockRecord decodeDoorLock(std::span<const uint8_t> bytes);

}  // namespace vel

#endif  // VEL_COMMON_DOOR_LOCK_H
