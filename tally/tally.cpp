// The statistics run in its order: banner, configuration, files, rebuild,
// callers logs, bulletin.
#include "tally/tally.h"

#include "common/failure.h"
#include "common/text_file.h"
#include "tally/hit_list.h"
#include "tally/host_users.h"
#include "tally/keyword_matcher.h"
#include "tally/statistics_run.h"
#include "tally/stats_file.h"
#include "tally/tally_config.h"

namespace vel {
namespace {

void showBanner(Console& console) {
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "VELTALLY version 1.3 - caller statistics and THE HIT LIST");
  writeLine(console, "Counts messages per call from the callers logs for the Velmora door menu");
  writeLine(console, "Written for RBBS sysops by the Velmora developers");
  writeLine(console, "");
}

// A file item of VELROSTR.DEF that must name a file.
void requireName(const std::string& name, const char* item) {
  if (name.empty()) raiseFailure(kBadFileName, std::string(item) + " in VELROSTR.DEF");
}

void tally(Platform& platform, const std::vector<std::string>& args) {
  FileSystem& fs = platform.files;
  showBanner(platform.console);

  const TallyCommand command = parseTallyCommand(args);
  const std::vector<std::string> logs = readCallersList(fs, command);
  const StatsConfig config = readStatsConfig(fs);
  const KeywordMatcher matcher(readKeywordTable(fs));

  requireName(config.usersFile, "USERS file");
  const HostUsers host = loadHostUsers(fs, config.usersFile);
  requireName(config.callLogFile, "call log file");
  TextWriter callLog;
  check(callLog.openAppend(fs, config.callLogFile));
  StatsFile stats;
  stats.open(fs);
  requireName(config.excerptFile, "excerpt file");
  TextWriter excerpts;
  check(excerpts.openAppend(fs, config.excerptFile));

  const int64_t hostLastRead = stats.rebuild(host);

  StatisticsRun run(platform.console, matcher, host, stats, callLog, excerpts, hostLastRead);
  for (const std::string& log : logs) run.processCallersLog(fs, log);
  check(callLog.close());
  check(excerpts.close());

  if (!config.bulletinFile.empty())
    writeHitList(fs, config.bulletinFile, platform.clock, host, stats);
}

}  // namespace

int runTally(Platform& platform, const std::vector<std::string>& args) {
  int status = 0;
  try {
    tally(platform, args);
  } catch (const ProgramFailure& failure) {
    writeLine(platform.console, failure.status.platformMessage());
    status = 1;
  }
  platform.console.flush();
  return status;
}

}  // namespace vel
