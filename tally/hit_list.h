// The hit list bulletin "THE HIT LIST": the ratio pass over USERSTAT, the
// order by name and the 79-column table.
#ifndef VEL_TALLY_HIT_LIST_H
#define VEL_TALLY_HIT_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/file_system.h"
#include "tally/host_users.h"
#include "tally/stats_file.h"

namespace vel {

// A listed caller. The name is a view of the USERSTAT record, valid while
// the records are.
struct HitListEntry {
  int64_t record = 0;     // USERSTAT and host record number
  std::string_view name;  // trimmed userName, case as stored
  float ratio = 0;
  int uploads = 0;        // of the host record
  int downloads = 0;
};

// Whether a trimmed USERSTAT name is listed: not empty, not beginning below
// the blank, at least 3 characters, not "deleted user" (only that exact lower
// case form) and not beginning with "NEWUSER".
bool listedName(std::string_view name);

// Orders the entries by name as the exchange sort does: for each position p,
// every later q in turn, exchanging when the name at p sorts after the name at
// q (character codes; a name that begins another sorts first). Equal names
// keep the places that exchange sort gives them, which is not their first order.
void sortHitList(std::vector<HitListEntry>& entries);

// Creates the bulletin as workName (a file it cannot create is reported under
// the bulletin's name), refreshes msgCallRatio of every listed USERSTAT record
// (messages become 0 where calls is 0), writes the table in order of name and
// makes the file durable. The run's commit renames it to the bulletin's name.
void writeHitList(FileSystem& fs, const std::string& workName, const std::string& name,
                  Clock& clock, const HostUsers& host, StatsFile& stats);

}  // namespace vel

#endif  // VEL_TALLY_HIT_LIST_H
