// This node's record in the lock file VELLATCH: found by the node number and
// written while the file's lock keeps the other nodes out.
#ifndef VEL_MENU_LOCK_FILE_H
#define VEL_MENU_LOCK_FILE_H

#include <cstdint>
#include <string>

#include "common/record_file.h"

namespace vel {

// The lock record of node nodeNumber (rounded to a whole record number); 0
// when there is no such record (0 or less, or beyond any file), which writing
// reports as a bad record number.
int64_t lockRecordNumber(float nodeNumber);

// Writes description, padded with blanks to 33 characters, as record r of the
// open lock file. Records between the end of the file and r are written as
// blanks, so that they match no door. The caller holds the file's lock.
Status writeLockRecord(RecordFile& latch, int64_t r, const std::string& description);

}  // namespace vel

#endif  // VEL_MENU_LOCK_FILE_H
