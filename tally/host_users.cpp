// Host user records and their key index.
#include "tally/host_users.h"

#include <span>

#include "common/record_file.h"
#include "common/text_file.h"

namespace vel {

HostUsers::HostUsers(const std::string& bytes) {
  const int64_t n = recordCount(bytes.size(), kHostUserRecordSize, CountRule::kWholeLessOneAdded);
  records_.reserve(static_cast<size_t>(n));
  firstByKey_.reserve(static_cast<size_t>(n));
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (int64_t r = 1; r <= n; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * kHostUserRecordSize;
    const size_t len = std::min<size_t>(kHostUserRecordSize, bytes.size() - at);
    records_.push_back(decodeHostUser(std::span<const uint8_t>(data + at, len)));
    firstByKey_.try_emplace(nameKey(records_.back().userName), r);  // the first one wins
  }
}

int64_t HostUsers::find(const std::string& key) const {
  auto it = firstByKey_.find(key);
  return it == firstByKey_.end() ? 0 : it->second;
}

HostUsers loadHostUsers(FileSystem& fs, const std::string& name) {
  std::string bytes;
  check(readWholeFile(fs, name, &bytes));
  return HostUsers(bytes);
}

}  // namespace vel
