// The statistics run in its order: banner, the directory held, a stopped
// commit completed, configuration, rebuild, callers logs, bulletin, the commit.
#include "tally/tally.h"

#include <algorithm>
#include <memory>

#include "common/distribution_notice.h"
#include "common/dos_path.h"
#include "common/failure.h"
#include "common/plain_text.h"
#include "common/text_file.h"
#include "tally/hit_list.h"
#include "tally/host_users.h"
#include "tally/keyword_matcher.h"
#include "tally/run_commit.h"
#include "tally/statistics_run.h"
#include "tally/stats_file.h"
#include "tally/tally_config.h"

namespace vel {

const ProgramInfo kTallyInfo = {
    "VELTALLY", "1.3", "VELTALLY <listfile> <count>",
    "The nightly statistics run, in the directory of the host's messages file: re-aligns\n"
    "USERSTAT with USERS, counts messages from the first <count> callers logs named in\n"
    "<listfile>, writes THE HIT LIST; a failure is also named on standard error (exit 1).",
    "  <listfile>       the callers logs to count, one name a line (read)\n"
    "  VELROSTR.DEF     names of USERS, the bulletin, the call log, the excerpt file (read)\n"
    "  VELTALLY.DAT     the message keywords (read)\n"
    "  USERS            the host's user file (read)\n"
    "  callers logs     the host's logs named in <listfile> (read)\n"
    "  USERSTAT         caller statistics (rewritten; kept in TEMP.FIL meanwhile)\n"
    "  call log, excerpt file\n"
    "                   as VELROSTR.DEF names them (appended)\n"
    "  bulletin         THE HIT LIST, as VELROSTR.DEF names it (written)\n"
    "  VELTALLY.LCK     held by the run in progress, so that a second one is refused\n"
    "                   (created empty once, left in place)\n"};

namespace {

void showBanner(Console& console) {
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "VELTALLY version 1.3 - caller statistics and THE HIT LIST");
  writeLine(console, "Written for RBBS sysops by the Velmora developers");
  writeLine(console, kDistributionNotice);
  writeLine(console, "");
}

// Held by the run in progress; it stays, empty, between runs.
constexpr char kRunLockName[] = "VELTALLY.LCK";

// A file item of VELROSTR.DEF that must name a file.
void requireName(const std::string& name, const char* item) {
  if (name.empty()) raiseFailure(kBadFileName, std::string(item) + " in VELROSTR.DEF");
}

// The length of a file that the run adds lines to; a missing one is created
// empty, as the first run finds it.
uint64_t lengthBefore(FileSystem& fs, const std::string& name) {
  std::unique_ptr<File> f;
  check(fs.open(name, OpenMode::kAppend, &f));
  uint64_t length = 0;
  check(f->size(&length));
  return length;
}

// Whether any USERSTAT record of bytes holds a name.
bool holdsNames(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); at += kUserStatRecordSize)
    if (!trimView(bytes.substr(at, kStatNameWidth)).empty()) return true;
  return false;
}

// One run is one commit. Until its commit record is in place the run changes
// nothing that it does not also own: USERSTAT, the call log, the excerpt file
// and the bulletin stay as they were, and everything the run will change is
// built in work files:
//   1. The previous USERSTAT is copied whole to TEMP.$$$ (closed by a mark
//      record), which goes to the disk while the run goes on; the rebuild
//      and the counts are made on the records in memory, 64 bytes per
//      caller.
//   2. The lines for the call log and the excerpt file go to CALLLOG.$$$ and
//      EXCERPT.$$$ as the callers logs are read, the bulletin to a work file
//      beside it, the new USERSTAT to USERSTAT.$$$; each is synced, and the
//      copy is synced and renamed to TEMP.FIL.
//   3. The commit record VELTALLY.CMT names these files and the lengths the
//      call log and the excerpt file had before the run; it is written as
//      VELTALLY.$$$, synced and renamed into place. That rename is the commit.
//   4. The record is applied: the added lines are written at the recorded
//      lengths and synced, the bulletin and USERSTAT renamed into place,
//      TEMP.FIL and the work files removed, the record removed last.
// Stopped before step 3 (killed, a failure, the disk full), the next run
// starts over from the same files, reading the previous records from TEMP.FIL
// when it is there. Stopped after it, the next start finds the record and
// completes step 4 alone, without reading a callers log again: applying it
// twice writes the same bytes at the same places. Either way the files end as
// one uninterrupted run leaves them.
int tally(Platform& platform, const TallyCommand& command) {
  FileSystem& fs = platform.files;
  Console& console = platform.console;
  showBanner(console);

  // One run at a time in the directory: the hold is taken before anything is
  // read and kept to the end, the completion of a stopped run included.
  std::unique_ptr<File> runLock;
  check(fs.open(kRunLockName, OpenMode::kReadWrite, &runLock));
  bool taken = false;
  check(runLock->tryLock(&taken));
  if (!taken) {
    writeLine(console, std::string("Another VELTALLY run is in progress here: it holds ") +
                           kRunLockName + ". Nothing was changed.");
    platform.errors.writeLine(std::string("VELTALLY: ") + kRunLockName +
                              ": another run is in progress in this directory");
    return 1;
  }

  RunCommit stopped;
  if (readCommitRecord(fs, &stopped)) {
    writeLine(console, std::string("A stopped run was committed: completing it from ") +
                           kCommitRecordName + ". The callers logs are not read again.");
    applyCommit(fs, stopped);
    writeLine(console, "The stopped run is complete.");
    return 0;
  }

  const std::vector<std::string> logs = readCallersList(fs, command);
  const StatsConfig config = readStatsConfig(fs);
  const KeywordMatcher matcher(readKeywordTable(fs));

  requireName(config.usersFile, "USERS file");
  const HostUsers host = loadHostUsers(fs, config.usersFile);
  StatsFile stats;
  stats.load(fs);
  // A host file without callers (a damaged disk, a wrong path) would drop
  // every caller's counters: stop before anything is touched.
  if (!host.holdsNames() && holdsNames(stats.previous())) {
    writeLine(console, config.usersFile + " holds no callers: " + kUserStatName +
                           " would lose every caller's counters. Nothing was changed.");
    return 1;
  }

  RunCommit commit;
  requireName(config.callLogFile, "call log file");
  commit.callLogFile = config.callLogFile;
  commit.callLogLength = lengthBefore(fs, config.callLogFile);
  commit.callLogWork = kCallLogWorkName;
  requireName(config.excerptFile, "excerpt file");
  commit.excerptFile = config.excerptFile;
  commit.excerptLength = lengthBefore(fs, config.excerptFile);
  const bool excerptsInCallLog = upperCase(config.excerptFile) == upperCase(config.callLogFile);
  if (!excerptsInCallLog) commit.excerptWork = kExcerptWorkName;

  const int64_t hostLastRead = stats.rebuild(host);

  TextWriter callLog, excerptFile;
  check(callLog.create(fs, commit.callLogWork));
  if (!excerptsInCallLog) check(excerptFile.create(fs, commit.excerptWork));
  TextWriter& excerpts = excerptsInCallLog ? callLog : excerptFile;
  StatisticsRun run(console, matcher, host, stats, callLog, excerpts, hostLastRead);
  for (const std::string& log : logs) run.processCallersLog(fs, log);
  // The added lines go to the disk while the bulletin is made; they are
  // synced, as every work file is, before the commit record is written.
  for (TextWriter* w : {&callLog, &excerptFile})
    if (w->isOpen()) check(w->flush());

  if (!config.bulletinFile.empty()) {
    commit.bulletinFile = config.bulletinFile;
    commit.bulletinWork = workFileName(config.bulletinFile);
    writeHitList(fs, commit.bulletinWork, config.bulletinFile, platform.clock, host, stats);
  }
  stats.writeWork();
  for (TextWriter* w : {&callLog, &excerptFile}) {
    if (!w->isOpen()) continue;
    check(w->sync());
    check(w->close());
  }

  writeCommitRecord(fs, commit);
  applyCommit(fs, commit);
  return 0;
}

}  // namespace

int runTally(Platform& platform, const std::vector<std::string>& args) {
  TallyCommand command;
  std::string error;
  if (!parseTallyCommand(args, &command, &error)) {
    platform.errors.writeLine("VELTALLY: " + error);
    platform.errors.writeLine(usageReminder(kTallyInfo));
    return 2;
  }
  int status = 0;
  try {
    status = tally(platform, command);
  } catch (const ProgramFailure& failure) {
    writeLine(platform.console, failure.status.platformMessage());
    platform.console.flush();
    platform.errors.writeLine(failureLine("VELTALLY", failure.status));
    status = 1;
  }
  platform.console.flush();
  return status;
}

}  // namespace vel
