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

struct HitListEntry {
  int64_t record = 0;  // USERSTAT and host record number
  std::string name;    // trimmed userName, case as stored
  float ratio = 0;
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

// A number right-aligned in width columns; one too wide is written whole
// after a percent sign.
std::string numberField(long value, int width);
// The ratio as "###.##": 6 columns, rounded to two decimals ("  3.50").
std::string ratioField(float ratio);

// The row of an entry: the stored 33-character name, uploads and downloads
// of the host record, calls and messages of the statistics record, the ratio.
std::string hitListRow(const HitListEntry& entry, const UserStatRecord& stats,
                       const HostUserRecord& host);

// The table rows of the entries in their order, each ended CR LF, a
// separator line after every third row.
std::string hitListRows(const std::vector<HitListEntry>& entries, const HostUsers& host,
                        const StatsFile& stats);

// Creates the bulletin as workName (a file it cannot create is reported under
// the bulletin's name), refreshes msgCallRatio of every listed USERSTAT record
// (messages become 0 where calls is 0), writes the table in order of name and
// makes the file durable. The run's commit renames it to the bulletin's name.
void writeHitList(FileSystem& fs, const std::string& workName, const std::string& name,
                  Clock& clock, const HostUsers& host, StatsFile& stats);

}  // namespace vel

#endif  // VEL_TALLY_HIT_LIST_H
