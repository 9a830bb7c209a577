// Looking the caller up in USERSTAT.
#include "menu/caller_stats.h"

#include <vector>

#include "common/plain_text.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace vel {

int64_t findCallerStats(MenuRun& m, UserStatRecord* record) {
  // USERSTAT lies beside the host's messages file. A "/" separates as a "\"
  // does in the names the programs read.
  const std::string& path = m.config.messagesPath;
  const size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) return 0;
  const std::string name = path.substr(0, last + 1) + "USERSTAT";
  if (!existsOrRaise(m.platform.files, name)) return 0;

  RecordFile stats;
  check(stats.open(m.platform.files, name, kUserStatRecordSize));
  int64_t count = 0;
  check(stats.count(CountRule::kWholeLessOneAdded, &count));
  const std::string wanted = upperCase(m.caller.fullName);
  std::vector<uint8_t> bytes;
  for (int64_t r = 1; r <= count; ++r) {
    check(stats.read(r, &bytes));
    UserStatRecord found = decodeUserStat(bytes);
    if (upperCase(trimRight(found.userName)) != wanted) continue;
    *record = std::move(found);
    return r;
  }
  return 0;
}

}  // namespace vel
