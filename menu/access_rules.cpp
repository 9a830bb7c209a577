// Door access rules.
#include "menu/access_rules.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/door_lock.h"
#include "common/field_reader.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/record_file.h"
#include "common/text_file.h"
#include "common/user_stat.h"
#include "menu/caller_io.h"
#include "menu/caller_stats.h"

namespace vel {
namespace {

const std::string kNoTime(5, ' ');

bool yes(const std::string& flag) { return flag == "Y"; }

// Two empty lines, the message, and the pause every refusal ends with.
bool refuse(MenuRun& m, const std::string& message) {
  printLine(m, "");
  printLine(m, "");
  printLine(m, message);
  pauseSeconds(m, 3);
  return false;
}

// The next field of the user-name file name by the field rule. The list's
// last line may end in commas ("EOF,,"): its last field is then empty. Any
// other end of the text raises ProgramFailure (kInputPastEnd).
void readListText(FieldReader& r, std::string* value, const std::string& name) {
  Status s = r.readText(value);
  if (s.code() == kInputPastEnd && r.takeEmptyLastField()) {
    value->clear();
    return;
  }
  check(s.withName(name));
}

bool userNameRule(MenuRun& m, const DoorRecord& door) {
  CallerInfo& c = m.caller;
  const std::string name = trimRight(door.userNameFile);
  bool allowed = false;
  if (existsOrRaise(m.platform.files, name)) {
    std::string bytes;
    check(readWholeFile(m.platform.files, name, &bytes));
    FieldReader r(std::move(bytes));
    const std::string wanted = upperCase(c.firstName + " " + c.lastName);
    for (;;) {
      std::string caller;
      readListText(r, &caller, name);
      readListText(r, &c.aliasFirstName, name);
      readListText(r, &c.aliasLastName, name);
      if (upperCase(caller) == wanted) {
        allowed = true;
        break;
      }
      if (caller == "EOF") break;
    }
  }
  if (allowed) return true;
  c.aliasFirstName.clear();
  c.aliasLastName.clear();
  return refuse(m, "                You must ask the Sysop for access to this door");
}

// The times are compared as texts: stored as HH:MM with a leading zero, they
// order as the clock does. There is no wrap at midnight.
bool timeWindowRule(MenuRun& m, const DoorRecord& door) {
  const std::string now = m.platform.clock.timeText().substr(0, 5);
  if (door.startTime <= now && door.endTime >= now) return true;
  return refuse(m, "That door is only available from " + door.startTime + " to " + door.endTime +
                       " please try then.");
}

bool ratioRule(MenuRun& m, const DoorRecord& door) {
  const CallerInfo& c = m.caller;
  if (c.securityLevel >= m.config.ratioExemptSecurity) return true;
  UserStatRecord record;
  if (findCallerStats(m, &record) == 0) return true;
  if (record.msgCallRatio >= door.minMsgCallRatio || record.calls == 0) return true;
  return refuse(m, "You must have a message/call ratio of at least" +
                       numberText(door.minMsgCallRatio) + " to use this door!");
}

bool ansiRule(MenuRun& m, std::string_view indent) {
  const std::string in(indent);
  printLine(m, "");
  printLine(m, "");
  printLine(m, in + "This door requires ANSI graphics!");
  askSelection(m, in + "Do you still wish to enter?");
  if (upperCase(std::string_view(m.inputLine).substr(0, 1)) == "Y") {
    m.caller.graphicsMode = 1;
    return true;
  }
  return false;  // at once: no message, no pause
}

// The other nodes' records are read and this node's is written under the
// lock file's lock, so two nodes cannot both take the door at one moment.
bool lockRule(MenuRun& m, const DoorRecord& door) {
  DoorLockRecord wanted;
  wanted.description = door.description;
  wanted.description.resize(kDoorLockRecordSize, ' ');
  const int64_t own = lockRecordNumber(m.run.nodeNumber);

  RecordFile latch;
  check(latch.open(m.platform.files, kDoorLockFileName, kDoorLockRecordSize));
  check(latch.file()->lock());
  std::vector<uint8_t> bytes;
  const double nodes = std::min(static_cast<double>(m.config.nodeCount), double{kMaxNodeCount});
  for (int64_t k = 1; k <= nodes; ++k) {
    if (k == own) continue;
    check(latch.read(k, &bytes));
    const DoorLockRecord record = decodeDoorLock(bytes);
    // A free record (blanks, or beyond the end of the file) holds no door,
    // even one whose description is blank.
    if (record.isFree() || record.description != wanted.description) continue;
    // The file is let go before the message and its pause.
    latch.close();
    return refuse(m, "         Sorry, node " + numberText(static_cast<float>(k)) +
                         " is using that door now.  Try back later.");
  }
  check(writeLockRecord(latch, own, wanted.description));
  latch.close();
  return true;
}

}  // namespace

bool checkDoorAccess(MenuRun& m, const DoorRecord& door, std::string_view indent) {
  CallerInfo& c = m.caller;
  c.aliasFirstName.clear();
  c.aliasLastName.clear();
  if (yes(door.useUserNameFile) && !userNameRule(m, door)) return false;
  if (door.startTime != kNoTime && door.endTime != kNoTime && !timeWindowRule(m, door))
    return false;
  if (door.minMsgCallRatio > 0 && !ratioRule(m, door)) return false;
  if (yes(door.ansiRequired) && c.graphicsMode == 0 && !ansiRule(m, indent)) return false;
  if (yes(door.lockDoor) && !lockRule(m, door)) return false;
  return true;
}

}  // namespace vel
