// The pass over the host's callers logs: each log read as 64-character
// records, each record shown on the console, classified by the event keywords
// and acted on (logon, message, end of call, excerpt, call log copies).
#ifndef VEL_TALLY_STATISTICS_RUN_H
#define VEL_TALLY_STATISTICS_RUN_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/console.h"
#include "common/platform/file_system.h"
#include "common/text_file.h"
#include "common/user_stat.h"
#include "tally/host_users.h"
#include "tally/keyword_matcher.h"
#include "tally/stats_file.h"

namespace vel {

inline constexpr int kCallerRecordSize = 64;

// The eleven event slots of VELTALLY.DAT, named by what a record of the slot
// does: four have an action of their own, the others are only copied to the
// call log or passed over.
enum EventSlot : int {
  kEndOfCallSlot = 1,
  kPassedSlot2 = 2,
  kMessageSlot = 3,
  kExcerptSlot = 4,
  kLogonSlot = 5,
  kCopiedSlot6 = 6,
  kCopiedSlot7 = 7,
  kPassedSlot8 = 8,
  kPassedSlot9 = 9,
  kCopiedSlot10 = 10,
  kCopiedSlot11 = 11,
};

// Whether a record of the slot is appended to the call log file.
bool copiedToCallLog(int slot);

class StatisticsRun {
 public:
  // hostLastRead is the host record the rebuild read last (0: none).
  StatisticsRun(Console& console, const KeywordMatcher& matcher, const HostUsers& host,
                StatsFile& stats, TextWriter& callLog, TextWriter& excerpts, int64_t hostLastRead);

  // Reads one callers log from its first record; a log shorter than 64 bytes
  // is skipped. A caller still current at its end is saved then.
  void processCallersLog(FileSystem& fs, const std::string& name);

 private:
  void startLog();
  // One record, its number in the log and its slot (0: no keyword occurs).
  void handleRecord(int64_t number, std::string_view text, int slot);
  void endLog();
  void logon();
  void endOfCall();
  void excerpt();
  void message();
  void saveCurrentCaller();

  Console& console_;
  const KeywordMatcher& matcher_;
  const HostUsers& host_;
  StatsFile& stats_;
  TextWriter& callLog_;
  TextWriter& excerpts_;

  int64_t currentRecord_ = 0;  // host/USERSTAT record of the current caller; 0: none
  UserStatRecord working_;     // the current caller's counters, kept across logs
  std::string current_;        // the record being handled (rewritten at an end of call)
  std::string previous_;       // the record handled before it
  int64_t hostLastRead_;       // the host record the last lookup read; 0: none
  std::string line_;           // console line being built
  std::vector<uint8_t> slots_; // the slots of the records of one read
};

}  // namespace vel

#endif  // VEL_TALLY_STATISTICS_RUN_H
