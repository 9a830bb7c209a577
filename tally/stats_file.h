// USERSTAT during a statistics run: the rebuild that re-aligns it with the
// host's USERS file at the start of every run, and record access after it.
#ifndef VEL_TALLY_STATS_FILE_H
#define VEL_TALLY_STATS_FILE_H

#include <cstdint>
#include <string>
#include <vector>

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
  StatsFile() = default;
  // Writes what is held (see flush); errors then are lost, so flush().
  ~StatsFile();
  StatsFile(const StatsFile&) = delete;
  StatsFile& operator=(const StatsFile&) = delete;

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
  // Record r takes the new contents; the file has them after the next flush.
  void write(int64_t r, const UserStatRecord& record);
  // Writes every record changed since the last flush. The run flushes at the
  // end of each callers log and after the ratio pass, so a run that is killed
  // inside a log leaves USERSTAT as it was after the last whole log.
  void flush();

 private:
  FileSystem* fs_ = nullptr;
  RecordFile file_;
  std::string image_;         // the records as the run has them
  std::vector<bool> dirty_;   // per record: changed since the last flush
  int64_t dirtyCount_ = 0;
};

}  // namespace vel

#endif  // VEL_TALLY_STATS_FILE_H
