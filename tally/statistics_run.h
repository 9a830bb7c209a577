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
#include "tally/serial_worker.h"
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
  // is skipped. A caller still current at its end is saved then.
  void processCallersLog(FileSystem& fs, const std::string& name);

 private:
  // One part of a callers log as it goes through the pass.
  struct LogBatch {
    uint64_t offset = 0;               // where in the log it was read
    std::vector<char> bytes;           // the records read
    size_t size = 0;
    int64_t firstNumber = 0;           // the number in the log of its first record
    std::vector<uint8_t> slots;        // each record's slot (0: no keyword)
    std::vector<uint32_t> logons;      // the places of its logon records
    std::vector<std::string> logonKeys;  // the name key of each
    std::vector<int64_t> logonHosts;   // the host record each one's key finds (0: none)
    std::string callLogText;           // the lines it adds to the call log
    std::string excerptText;           // the lines it adds to the excerpt file
  };

  void startLog();
  // Classifies the batch's records and looks up the names of its logons.
  void classifyBatch(LogBatch& batch) const;
  // Handles the batch's records in order and hands its lines to the writers.
  void handleBatch(LogBatch& batch);
  // The console lines of the batch's first `records` records.
  static std::string screenLines(const LogBatch& batch, size_t records);
  // One record and its slot (0: no keyword occurs); for a logon record, key
  // is its name key and host the host record that key finds.
  void handleRecord(std::string_view text, int slot, int64_t host, std::string_view key);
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
  const bool sharedFile_;      // the excerpts go to the call log itself
  const size_t partBytes_;     // the bytes read at a time

  int64_t currentRecord_ = 0;  // host/USERSTAT record of the current caller; 0: none
  UserStatRecord working_;     // the current caller's counters, kept across logs
  std::string current_;        // the record being handled (rewritten at an end of call)
  std::string previous_;       // the record handled before it
  std::string joined_;         // an end of call's record and the one before it
  std::string rewritten_;      // an end of call's record as it is rewritten
  int64_t hostLastRead_;       // the host record the last lookup read; 0: none
  std::string* callLogText_ = nullptr;  // where the part in hand collects its lines
  std::string* excerptText_ = nullptr;
  SerialWorker classifiers_[2];  // classify the next two parts of the log
  SerialWorker fileWriter_;      // writes the call-log and excerpt lines of the parts before
  SerialWorker screenWriter_;    // writes the console lines of the parts before
};

}  // namespace vel

#endif  // VEL_TALLY_STATISTICS_RUN_H
