// DoorLockRecord encoding and a node's record in the lock file.
#include "common/door_lock.h"

#include "common/byte_codec.h"
#include "common/number_text.h"

namespace vel {
namespace {

// More nodes than any BBS runs; keeps the byte offset of a record in range.
constexpr double kMostLockRecords = 1 << 20;

}  // namespace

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

int64_t lockRecordNumber(float nodeNumber) {
  const double r = roundHalfEven(nodeNumber);
  if (!(r >= 1 && r <= kMostLockRecords)) return 0;
  return static_cast<int64_t>(r);
}

Status writeLockRecord(RecordFile& latch, int64_t r, const std::string& description) {
  if (r < 1) return latch.write(r, {});  // the record file's bad record number
  uint64_t length = 0;
  Status s = latch.fileLength(&length);
  if (!s.ok()) return s;
  const uint64_t start = static_cast<uint64_t>(r - 1) * kDoorLockRecordSize;
  if (length < start) {
    const std::string blanks(start - length, ' ');
    s = latch.file()->write(length, blanks.data(), blanks.size());
    if (!s.ok()) return s;
  }
  DoorLockRecord record;
  record.description = description;
  return latch.write(r, encodeDoorLock(record));
}

}  // namespace vel
