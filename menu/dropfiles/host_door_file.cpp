// Writing MSGS and the rewritten DORINFO<n>.DEF.
#include "menu/dropfiles/host_door_file.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_text.h"
#include "common/record_file.h"
#include "common/text_file.h"
#include "menu/caller_io.h"

namespace vel {

void copyMessagesHead(MenuRun& m) {
  FileSystem& fs = m.platform.files;
  // Deleted first, so the copy never keeps records of an earlier, longer MSGS.
  if (existsOrRaise(m.platform.files, kMessagesCopyFile)) check(fs.remove(kMessagesCopyFile));
  RecordFile messages;
  check(messages.open(fs, m.config.messagesPath, kMessageRecordSize));
  RecordFile copy;
  check(copy.create(fs, kMessagesCopyFile, kMessageRecordSize));
  // Records 1 to nodeCount + 1, as a counted loop over a single-precision
  // limit runs.
  const double nodes = std::min(static_cast<double>(m.config.nodeCount), double{kMaxNodeCount});
  const double last = std::floor(nodes + 1);
  std::vector<uint8_t> record;
  for (int64_t i = 1; i <= last; ++i) {
    check(messages.read(i, &record));
    record.resize(kMessageRecordSize, 0);
    check(copy.write(i, record));
  }
  copy.close();
  messages.close();
}

void writeHostDoorFile(MenuRun& m) {
  copyMessagesHead(m);
  const CallerInfo& c = m.caller;
  TextWriter f;
  check(f.create(m.platform.files, m.run.doorInfoFile));
  auto line = [&f](std::string_view text) { check(f.line(text)); };
  line(c.bbsName);
  line(c.sysopFirstName);
  line(c.sysopLastName);
  line(c.comPort);
  line(c.baudLine);
  line(printedNumber(c.lineSixNumber));
  line(c.firstName);
  line(c.lastName);
  line(c.city);
  line(printedNumber(c.graphicsMode));
  line(printedNumber(c.securityLevel));
  checkTime(m);
  line(printedNumber(c.minutesRemaining));
  check(f.close());
}

}  // namespace vel
