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
// The records of a callers log read at a time: 1 MiB.
inline constexpr size_t kPartRecords = 16384;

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
  // hostLastRead is the host record the rebuild read last (0: none);
  // partRecords, the records read at a time (at least 1).
  StatisticsRun(Console& console, const KeywordMatcher& matcher, const HostUsers& host,
                StatsFile& stats, TextWriter& callLog, TextWriter& excerpts, int64_t hostLastRead,
                size_t partRecords = kPartRecords);

  // Reads one callers log from its first record; a log shorter than 64 bytes
  // is skipped. A caller still current at its end is saved then. A failed
  // write of the call log or the excerpt file stops the pass with its
  // failure; the console then shows the records up to the one whose line
  // that write carried, and none after it.
  void processCallersLog(FileSystem& fs, const std::string& name);

 private:
  void startLog();
  // Classifies and handles one part of the log, and shows its records:
  // records is what was read, firstNumber the number in the log of its first.
  void handlePart(std::string_view records, int64_t firstNumber);
  // One record and its slot (0: no keyword occurs); for a logon record, key
  // is its name key and host the host record that key finds.
  void handleRecord(std::string_view text, int slot, int64_t host, std::string_view key);
  // Adds " <number>::<record>" and CR LF to the part's console lines.
  void showRecord(int64_t number, std::string_view text);
  void endLog();
  void logon(int64_t host, std::string_view key);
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
  const size_t partBytes_;     // the bytes read at a time

  int64_t currentRecord_ = 0;  // host/USERSTAT record of the current caller; 0: none
  UserStatRecord working_;     // the current caller's counters, kept across logs
  std::string current_;        // the record being handled (rewritten at an end of call)
  std::string previous_;       // the record handled before it
  std::string joined_;         // an end of call's record and the one before it
  std::string rewritten_;      // an end of call's record as it is rewritten
  std::string line_;           // an excerpt line as it is made
  int64_t hostLastRead_;       // the host record the last lookup read; 0: none

  // The part in hand, in room used again from part to part.
  std::vector<char> part_;             // the records read
  std::vector<uint8_t> slots_;         // each record's slot (0: no keyword)
  std::vector<uint32_t> logons_;       // the places of its logon records
  std::vector<std::string> logonKeys_; // the name key of each
  std::vector<int64_t> logonHosts_;    // the host record each one's key finds (0: none)
  std::string screen_;                 // the console lines of its records handled so far
};

}  // namespace vel

#endif  // VEL_TALLY_STATISTICS_RUN_H
