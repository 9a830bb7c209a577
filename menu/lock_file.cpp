// Lock file records of the door menu.
#include "menu/lock_file.h"

#include "common/door_lock.h"
#include "common/number_text.h"

namespace vel {
namespace {

// More nodes than any BBS runs; keeps the byte offset of a record in range.
constexpr double kMostLockRecords = 1 << 20;

}  // namespace

int64_t lockRecordNumber(float nodeNumber) {
  const double r = roundHalfEven(nodeNumber);
  if (!(r >= 1 && r <= kMostLockRecords)) return 0;
  return static_cast<int64_t>(r);
}

}  // namespace vel
