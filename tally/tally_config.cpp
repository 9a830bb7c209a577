// Reading VELTALLY's command line and configuration files.
#include "tally/tally_config.h"

#include <charconv>
#include <cstdint>

#include "common/field_reader.h"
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

bool parseTallyCommand(const std::vector<std::string>& args, TallyCommand* command,
                       std::string* error) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += args[i];
  }
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    *error = "the command line needs <listfile> and <count>";
    return false;
  }
  const std::string_view count = trimView(std::string_view(line).substr(blank + 1));
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
  const bool digits = !count.empty() && count.find_first_not_of("0123456789") == count.npos;
  if (!digits || end != count.data() + count.size()) {
    *error = "the count of callers logs must be a whole number from 0 up, not \"" +
             std::string(count) + "\"";
    return false;
  }
  command->listFile = line.substr(0, blank);
  // More logs than a list can name: the list runs short first.
  command->count = ec == std::errc::result_out_of_range ? INT64_MAX : value;
  return true;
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
