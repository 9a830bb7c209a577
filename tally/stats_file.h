// USERSTAT during a statistics run: the rebuild that re-aligns it with the
// host's USERS file at the start of every run, and record access after it.
#ifndef VEL_TALLY_STATS_FILE_H
#define VEL_TALLY_STATS_FILE_H

#include <cstdint>
#include <string>

#include "common/platform/file_system.h"
#include "common/record_file.h"
#include "common/user_stat.h"
#include "tally/host_users.h"

namespace vel {

inline constexpr char kUserStatName[] = "USERSTAT";
// The copy of the previous USERSTAT. It only ever appears complete: it is
// written as TEMP.$$$ and renamed once it is on disk.
inline constexpr char kTempFileName[] = "TEMP.FIL";
inline constexpr char kTempWorkName[] = "TEMP.$$$";
// The rebuilt USERSTAT while it is written; renamed over USERSTAT in one step.
inline constexpr char kUserStatWorkName[] = "USERSTAT.$$$";

struct RebuildResult {
  std::string image;         // the new USERSTAT, U records of 64 bytes
  int64_t hostLastRead = 0;  // the host record the rebuild's lookups read last; 0: none
};

// The rebuild over bytes in memory: old is the previous USERSTAT (a final
// partial record counts, its missing bytes read as in the blank record).
// Every old record goes, unchanged, to the first host record with its key (the
// last of several old records with one key wins); NEWUSER, DELETED USER and
// blank keys are dropped; then every record whose trimmed name is shorter than
// 3 characters takes the host's name and call count afresh.
RebuildResult rebuildStats(const std::string& old, const HostUsers& host);

class StatsFile {
 public:
  // Opens USERSTAT for record access; a missing one is created empty.
  void open(FileSystem& fs);

  // Re-aligns USERSTAT with the host records and returns the host record read
  // last (0: none). The previous records are first copied whole to TEMP.FIL and
  // made durable; the new USERSTAT replaces the old one by rename; TEMP.FIL is
  // deleted last. A TEMP.FIL found at the start is the complete copy left by a
  // run that stopped inside its rebuild: the rebuild then starts from it, so the
  // statistics it holds are restored and none are lost.
  int64_t rebuild(const HostUsers& host);

  int64_t count() const { return static_cast<int64_t>(image_.size() / kUserStatRecordSize); }
  // Record r, 1 <= r <= count().
  UserStatRecord read(int64_t r) const;
  // Writes record r to the file at once.
  void write(int64_t r, const UserStatRecord& record);
  // Changes record r in memory only, until writeHeld() writes every record in
  // one write (the bulletin's ratio pass).
  void hold(int64_t r, const UserStatRecord& record);
  void writeHeld();

 private:
  FileSystem* fs_ = nullptr;
  RecordFile file_;
  std::string image_;  // the file's bytes as written
};

}  // namespace vel

#endif  // VEL_TALLY_STATS_FILE_H
