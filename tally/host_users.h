// The host's USERS file as VELTALLY reads it: the fields of each record it
// reads, held in memory and looked up by name key through an index built
// once per run.
#ifndef VEL_TALLY_HOST_USERS_H
#define VEL_TALLY_HOST_USERS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"
#include "common/user_stat.h"

namespace vel {

class HostUsers {
 public:
  HostUsers() = default;
  // Record n (from 1) is bytes (n - 1) * 128 on; a final partial record counts,
  // its missing bytes read as blanks in the name and 0 in the numbers.
  explicit HostUsers(std::string_view bytes);

  // U, the number of host records.
  int64_t count() const { return static_cast<int64_t>(callers_.size()); }
  // Fields of record n, 1 <= n <= count(): the 31-character name field as
  // stored, and the numbers.
  std::string_view userName(int64_t n) const {
    return std::string_view(caller(n).name, kHostNameWidth);
  }
  int callCount(int64_t n) const { return caller(n).callCount; }
  int downloads(int64_t n) const { return caller(n).downloads; }
  int uploads(int64_t n) const { return caller(n).uploads; }
  // Starts fetching record n into the cache.
  void prefetch(int64_t n) const { __builtin_prefetch(&caller(n)); }
  // Whether any record holds a name (not only blanks).
  bool holdsNames() const { return holdsNames_; }

  // The number of the first record whose name key equals key, 0 when none has
  // it: the same record a scan from record 1 finds.
  int64_t find(std::string_view key) const;
  // find() of each key, records[i] for keys[i]; the keys are looked up a few
  // at a time, so that their reads of the index overlap.
  void findEach(std::span<const std::string> keys, int64_t* records) const;
  // Whether find(key) is n (1 <= n <= count()): record n has the key and no
  // record before it has. Answered without the index.
  bool firstWithKey(int64_t n, std::string_view key) const {
    return caller(n).firstWithKey && hasNameKey(userName(n), key);
  }

 private:
  friend HostUsers loadHostUsers(FileSystem& fs, const std::string& name);

  // What VELTALLY reads of one record.
  struct Caller {
    char name[kHostNameWidth];
    bool firstWithKey;  // no record before has its key
    int16_t callCount, downloads, uploads;
  };

  const Caller& caller(int64_t n) const { return callers_[static_cast<size_t>(n - 1)]; }
  // Takes the fields of the records in bytes (whole records but perhaps the
  // last), after those taken before.
  void take(std::string_view bytes);
  // Builds the index over every record taken.
  void index();
  int64_t findHashed(std::string_view key, uint64_t hash) const;
  // Puts record r, its key's hash h, into the index unless a record before
  // it has its key; returns whether it did.
  bool insert(int64_t r, std::string_view key, uint64_t h);

  std::vector<Caller> callers_;
  bool holdsNames_ = false;
  // Open addressing: each slot holds a record number (0: empty) in its low
  // half and the high half of its key's hash in its high half. (A standard
  // unordered_map here costs VELTALLY about a fifth more processor time over
  // a million callers-log records: bench/tally_bench.sh.)
  std::vector<uint64_t> slots_;
  uint64_t mask_ = 0;
};

// Reads the host file, a part at a time. It is opened for reading only: a
// missing or unreadable file raises ProgramFailure, and VELTALLY never
// writes it.
HostUsers loadHostUsers(FileSystem& fs, const std::string& name);

}  // namespace vel

#endif  // VEL_TALLY_HOST_USERS_H
