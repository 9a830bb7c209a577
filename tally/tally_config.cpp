// Reading VELTALLY's command line and configuration files.
#include "tally/tally_config.h"

#include <cmath>

#include "common/field_reader.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {
namespace {

// Failures that come without a file name get the name they belong to, so the
// sysop sees which file ran short.
Status named(Status s, const std::string& name) {
  return s.detail().empty() ? s.withName(name) : s;
}

}  // namespace

TallyCommand parseTallyCommand(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += args[i];
  }
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) raiseFailure(kIllegalFunctionCall, "VELTALLY <listfile> <count>");
  TallyCommand c;
  c.listFile = line.substr(0, blank);
  // Logs are taken while the line number is at most count: 2.5 reads two.
  const double count = numericValue(std::string_view(line).substr(blank + 1));
  c.count = count < 1 ? 0 : count > 1e9 ? static_cast<int64_t>(1e9)
                                        : static_cast<int64_t>(std::floor(count));
  return c;
}

std::vector<std::string> readCallersList(FileSystem& fs, const TallyCommand& command) {
  std::string text;
  check(readWholeFile(fs, command.listFile, &text));
  LineReader lines(std::move(text));
  std::vector<std::string> logs;
  for (int64_t i = 0; i < command.count; ++i) {
    std::string line;
    check(named(lines.readLine(&line), command.listFile));
    logs.push_back(trim(line));
  }
  return logs;
}

StatsConfig readStatsConfig(FileSystem& fs) {
  std::string text;
  check(readWholeFile(fs, kStatsConfigName, &text));
  FieldReader fields(std::move(text));
  StatsConfig c;
  for (std::string* item : {&c.usersFile, &c.bulletinFile, &c.callLogFile, &c.excerptFile})
    check(named(fields.readText(item), kStatsConfigName));
  return c;
}

EventKeywordTable readKeywordTable(FileSystem& fs) {
  std::string text;
  check(readWholeFile(fs, kKeywordFileName, &text));
  LineReader lines(std::move(text));
  EventKeywordTable table;
  for (std::string& keyword : table) check(named(lines.readLine(&keyword), kKeywordFileName));
  return table;
}

}  // namespace vel
