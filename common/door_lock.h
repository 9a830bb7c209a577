// Lock file VELLATCH: one 33-byte door lock record per node, record k for
// node k, 33 blanks when the node holds no lock.
#ifndef VEL_COMMON_DOOR_LOCK_H
#define VEL_COMMON_DOOR_LOCK_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/record_file.h"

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

// The lock record of node nodeNumber (rounded to a whole record number); 0
// when there is no such record (0 or less, or beyond any file), which writing
// reports as a bad record number.
int64_t lockRecordNumber(float nodeNumber);

// Writes description, padded with blanks to 33 characters, as record r of the
// open lock file. Records between the end of the file and r are written as
// blanks, so that they match no door. The caller holds the file's lock.
Status writeLockRecord(RecordFile& latch, int64_t r, const std::string& description);

}  // namespace vel

#endif  // VEL_COMMON_DOOR_LOCK_H
