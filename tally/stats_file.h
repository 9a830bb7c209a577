// USERSTAT during a statistics run: the rebuild that re-aligns it with the
// host's USERS file at the start of every run, and record access after it.
#ifndef VEL_TALLY_STATS_FILE_H
#define VEL_TALLY_STATS_FILE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/file_system.h"
#include "common/record_file.h"
#include "common/user_stat.h"
#include "tally/host_users.h"

namespace vel {

inline constexpr char kUserStatName[] = "USERSTAT";
// The copy of the previous USERSTAT. It only ever appears complete: it is
// written as TEMP.$$$ and renamed once it is on disk, and it ends in a
// closing mark record that tells VELTALLY's own whole copy from any other
// file of that common name.
inline constexpr char kTempFileName[] = "TEMP.FIL";
inline constexpr char kTempWorkName[] = "TEMP.$$$";
// The new USERSTAT while a run is made; renamed over USERSTAT by the commit.
inline constexpr char kUserStatWorkName[] = "USERSTAT.$$$";

// TEMP.FIL holds the USERSTAT bytes unchanged, then this 64-byte closing
// mark of them: "VELTALLY COPY OF USERSTAT" filled with blanks to 33
// characters, the length of the copied bytes in 12 decimal digits, their
// FNV-1a 64-bit checksum in 16 hex digits, 3 blanks.
std::string copyMark(std::string_view records);
// True, with the copied USERSTAT bytes, when bytes are such a copy and whole
// (mark, length and checksum agree); false for any other file.
bool readTempFileCopy(const std::string& bytes, std::string* records);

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

// USERSTAT's records during a run, held in memory (64 bytes per caller): the
// run changes no file until its commit puts USERSTAT.$$$ in place.
class StatsFile {
 public:
  // Reads the previous records: from TEMP.FIL when it is VELTALLY's own whole
  // copy (left by a run that stopped before its commit was done), else from
  // USERSTAT; a missing USERSTAT is empty.
  void load(FileSystem& fs);
  // The previous records, as load read them (until the rebuild).
  const std::string& previous() const { return previous_; }

  // Re-aligns the records with the host records and returns the host record
  // read last (0: none). The previous records are first copied whole to
  // TEMP.$$$ (unless they came from TEMP.FIL), which goes to the disk while
  // the run goes on; USERSTAT itself is not touched.
  int64_t rebuild(const HostUsers& host);

  int64_t count() const { return static_cast<int64_t>(image_.size() / kUserStatRecordSize); }
  // Record r, 1 <= r <= count().
  UserStatRecord read(int64_t r) const;
  void write(int64_t r, const UserStatRecord& record);
  // Stores messages and msgCallRatio in record r, the rest as write() would
  // store the record read back: the name and the calls as they are, the
  // bytes after the ratio blank.
  void setRatio(int64_t r, int messages, float ratio);
  // Fields of record r without decoding the whole record: the 33-character
  // name as stored, the calls and the messages.
  std::string_view storedName(int64_t r) const;
  int calls(int64_t r) const;
  int messages(int64_t r) const;
  // Starts fetching record r into the cache.
  void prefetch(int64_t r) const {
    if (r <= count())
      __builtin_prefetch(image_.data() + static_cast<size_t>(r - 1) * kUserStatRecordSize);
  }

  // Creates USERSTAT.$$$ with the records and makes it durable, and puts the
  // copy of the previous records in place as TEMP.FIL once it is on disk.
  // TEMP.FIL stays until the run's commit removes it.
  void writeWork();

 private:
  FileSystem* fs_ = nullptr;
  std::string previous_;
  bool fromCopy_ = false;  // previous_ came from TEMP.FIL
  std::unique_ptr<File> copy_;  // TEMP.$$$, written, until it is in place
  std::string image_;      // the records as the run has them
};

}  // namespace vel

#endif  // VEL_TALLY_STATS_FILE_H
