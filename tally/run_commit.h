// One VELTALLY run as one commit: the commit record that names what a run
// changes, and the application of those changes, which the next start
// completes when a run stopped inside it.
#ifndef VEL_TALLY_RUN_COMMIT_H
#define VEL_TALLY_RUN_COMMIT_H

#include <cstdint>
#include <string>

#include "common/platform/file_system.h"

namespace vel {

// The commit record in place, and while it is written.
inline constexpr char kCommitRecordName[] = "VELTALLY.CMT";
inline constexpr char kCommitWorkName[] = "VELTALLY.$$$";
// The lines a run adds to the call log and to the excerpt file.
inline constexpr char kCallLogWorkName[] = "CALLLOG.$$$";
inline constexpr char kExcerptWorkName[] = "EXCERPT.$$$";

// What one run changes. Every work file named here is whole and durable
// before the record is put in place.
struct RunCommit {
  std::string callLogFile;
  uint64_t callLogLength = 0;  // the call log's length before the run
  std::string callLogWork;     // the lines to add at that length
  std::string excerptFile;
  uint64_t excerptLength = 0;
  std::string excerptWork;     // empty: the excerpt file is the call log, its lines are there
  std::string bulletinFile;    // empty: no bulletin this run
  std::string bulletinWork;    // the new bulletin, beside it
  // USERSTAT.$$$ always replaces USERSTAT, and TEMP.FIL is removed.
};

// Writes the record as VELTALLY.$$$, makes it durable and renames it to
// VELTALLY.CMT: from then on the run is committed.
void writeCommitRecord(FileSystem& fs, const RunCommit& commit);

// Reads VELTALLY.CMT; false when there is none. A record that is not one
// this program wrote whole raises ProgramFailure and nothing is applied.
bool readCommitRecord(FileSystem& fs, RunCommit* commit);

// Applies the record: the added lines written at the recorded lengths (so an
// application redone after a stop writes the same bytes at the same place,
// never a second time), the bulletin and USERSTAT renamed into place, then
// TEMP.FIL, the work files and the record itself removed, the record last.
// A work file already gone was applied by an earlier, stopped, application.
void applyCommit(FileSystem& fs, const RunCommit& commit);

}  // namespace vel

#endif  // VEL_TALLY_RUN_COMMIT_H
