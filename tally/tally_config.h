// VELTALLY's inputs: the command line, the callers-list file, the statistics
// configuration VELROSTR.DEF and the event keywords of VELTALLY.DAT.
#ifndef VEL_TALLY_TALLY_CONFIG_H
#define VEL_TALLY_TALLY_CONFIG_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace vel {

inline constexpr char kStatsConfigName[] = "VELROSTR.DEF";
inline constexpr char kKeywordFileName[] = "VELTALLY.DAT";
inline constexpr int kKeywordSlots = 11;

struct TallyCommand {
  std::string listFile;
  int64_t count = 0;  // how many callers logs the list names
};

// The command line "<listfile> <count>": the words are joined with blanks, as
// the command interpreter passed them, and split at the first blank; the
// count is a whole number from 0 up, decimal digits only (blanks around it
// dropped). False, with *error saying what is wrong, for a line without a
// blank or with any other count: a mistyped count must not read no log and
// end as if the night's logs had been counted.
bool parseTallyCommand(const std::vector<std::string>& args, TallyCommand* command,
                       std::string* error);

// The first count lines of the callers-list file, each the name of a callers
// log (blanks around a name dropped). A missing file or fewer lines than count
// raises ProgramFailure.
std::vector<std::string> readCallersList(FileSystem& fs, const TallyCommand& command);

struct StatsConfig {
  std::string usersFile;     // the host's USERS file
  std::string bulletinFile;  // "THE HIT LIST"; empty: no bulletin this run
  std::string callLogFile;   // selected callers-log records are appended here
  std::string excerptFile;   // excerpt lines are appended here
};

// The four input fields of VELROSTR.DEF. A missing file or fewer than four
// fields raises ProgramFailure.
StatsConfig readStatsConfig(FileSystem& fs);

// Slot k (from 1) at index k - 1. Keywords are whole lines, blanks included;
// an empty keyword matches every callers-log record.
using EventKeywordTable = std::array<std::string, kKeywordSlots>;

// The 11 lines of VELTALLY.DAT. A missing file or fewer than 11 lines raises
// ProgramFailure.
EventKeywordTable readKeywordTable(FileSystem& fs);

}  // namespace vel

#endif  // VEL_TALLY_TALLY_CONFIG_H
