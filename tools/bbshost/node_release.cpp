// Freeing a node's lock record and door batch.
#include "tools/bbshost/node_release.h"

#include "common/door_lock.h"
#include "common/record_file.h"

namespace vel {

Status releaseNodeDoors(FileSystem& files, const std::string& doorsDir, int node) {
  if (doorsDir.empty() || node < 1) return Status();
  const std::string dir = doorsDir.back() == '\\' ? doorsDir : doorsDir + "\\";
  const std::string latchName = dir + kDoorLockFileName;
  Status s = files.probe(latchName);
  if (s.ok()) {
    RecordFile latch;
    s = latch.open(files, latchName, kDoorLockRecordSize);
    if (s.ok()) s = latch.file()->lock();
    if (s.ok()) s = writeLockRecord(latch, node, std::string(kDoorLockRecordSize, ' '));
    latch.close();
  } else if (s.isNotFound()) {
    s = Status();
  }
  const std::string batch = dir + "RCTTY" + std::to_string(node) + ".BAT";
  Status b = files.probe(batch);
  if (b.ok()) b = files.remove(batch);
  if (b.isNotFound()) b = Status();
  return s.ok() ? b : s;
}

}  // namespace vel
