// The host's USERS file as VELTALLY reads it: the records held in memory and
// looked up by name key through an index built once per run.
#ifndef VEL_TALLY_HOST_USERS_H
#define VEL_TALLY_HOST_USERS_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/platform/file_system.h"
#include "common/user_stat.h"

namespace vel {

class HostUsers {
 public:
  HostUsers() = default;
  // Record n (from 1) is bytes (n - 1) * 128 on; a final partial record counts.
  explicit HostUsers(const std::string& bytes);

  // U, the number of host records.
  int64_t count() const { return static_cast<int64_t>(records_.size()); }
  // Record n, 1 <= n <= count().
  const HostUserRecord& record(int64_t n) const { return records_[static_cast<size_t>(n - 1)]; }

  // The number of the first record whose name key equals key, 0 when none has
  // it: the same record a scan from record 1 finds.
  int64_t find(const std::string& key) const;

 private:
  std::vector<HostUserRecord> records_;
  std::unordered_map<std::string, int64_t> firstByKey_;
};

// Reads the whole host file. It is opened for reading only: a missing or
// unreadable file raises ProgramFailure, and VELTALLY never writes it.
HostUsers loadHostUsers(FileSystem& fs, const std::string& name);

}  // namespace vel

#endif  // VEL_TALLY_HOST_USERS_H
