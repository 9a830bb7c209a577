// This node's record in the lock file VELLATCH: found by the node number and
// written while the file's lock keeps the other nodes out.
#ifndef VEL_MENU_LOCK_FILE_H
#define VEL_MENU_LOCK_FILE_H

#include <cstdint>
#include <string>

#include "common/door_lock.h"

namespace vel {

// The lock record of node nodeNumber (rounded to a whole record number); 0
// when there is no such record (0 or less, or beyond any file), which writing
// reports as a bad record number.
int64_t lockRecordNumber(float nodeNumber);

}  // namespace vel

#endif  // VEL_MENU_LOCK_FILE_H
