// Door hand-off: drop file, door batch RCTTY<n>.BAT, door log VELJRNL<n>.
#include "menu/hand_off.h"

#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"
#include "menu/caller_io.h"
#include "menu/dropfiles/calinfo.h"
#include "menu/dropfiles/door32_sys.h"
#include "menu/dropfiles/door_sys.h"
#include "menu/dropfiles/host_door_file.h"
#include "menu/dropfiles/pcboard_drop.h"

namespace vel {
namespace {

// The drop file is chosen by the exact, upper-case type: "wc1" gets the
// default file.
void writeDropFile(MenuRun& m, const std::string& doorType) {
  if (doorType == "WC1" || doorType == "WC2") writeCallInfo(m, doorType);
  else if (doorType == "PCB14") writePcbSys14(m);
  else if (doorType == "PCB12") writePcbSys12(m);
  else if (doorType == "DOORSY") writeDoorSys(m);
  else if (doorType == "DOOR32") writeDoor32Sys(m);
  else writeHostDoorFile(m);
}

// Both lines go out together; a door batch that could not be written whole is
// removed, since a first line without the second would start the door and
// never bring the caller back to the menu.
void writeDoorBatch(MenuRun& m, const std::string& doorType, const std::string& command) {
  const CallerInfo& c = m.caller;
  std::string first;
  if (doorType == "QUICK") {
    first = command + " " + commandLineName(c.firstName) + " " + commandLineName(c.lastName) +
            " " + plainNumber(c.minutesRemaining) + " " + plainNumber(c.comNumber);
  } else {
    first = command + " " + m.run.nodeText;
  }
  FileSystem& fs = m.platform.files;
  TextWriter batch;
  check(batch.create(fs, m.run.doorBatchFile));
  Status s = batch.line(first);
  if (s.ok()) s = batch.line(trimRight(m.config.doorBatchName));
  if (s.ok()) s = batch.close();
  if (!s.ok()) {
    batch.close();
    fs.remove(m.run.doorBatchFile);
    check(s);
  }
}

// A control character in a text that reaches a batch line (a CR or LF would
// start a line of its own there, a NUL cuts it short): the door record or
// the node configuration holding it is damaged, and the door is not started.
// A tab only separates words there, as a blank does.
void checkBatchText(MenuRun& m, std::string_view text, const char* what) {
  for (char ch : text) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if ((u < 0x20 && ch != '\t') || u == 0x7F)
      throw ProgramFailure{Status::failure(kBadFileName, m.run.doorBatchFile)
                               .withReason(std::string(what) + " holds a control character")};
  }
}

void appendJournal(MenuRun& m, const DoorRecord& door, const std::string& command) {
  Clock& clock = m.platform.clock;
  const std::string date = clock.dateText();
  std::string entry;
  if (m.config.logType == 2) {
    entry = m.caller.fullName + " ENTERED " + trimRight(door.description) + " AT " + date + " " +
            clock.timeText();
  } else {
    entry = m.caller.fullName + " : " + trimRight(command) + " : " + date;
  }
  TextWriter log;
  check(log.openAppend(m.platform.files, m.run.journalFile));
  check(log.line(entry));
  check(log.close());
}

}  // namespace

std::string commandLineName(std::string_view name) {
  auto splitsArguments = [](char ch) {
    return ch == ' ' || ch == '\t' || ch == ';' || ch == ',' || ch == '=';
  };
  std::string out;
  for (char ch : name) {
    if (splitsArguments(ch)) {
      out.push_back(' ');
      continue;
    }
    if (isControlByte(ch)) continue;
    if (ch == '|' || ch == '<' || ch == '>' || ch == '%' || ch == '&' || ch == '^') continue;
    out.push_back(ch);
  }
  out = trim(out);
  if (out.empty()) return "_";
  for (char& ch : out)
    if (ch == ' ') ch = '_';
  return out;
}

void handOffDoor(MenuRun& m, const DoorRecord& door) {
  CallerInfo& c = m.caller;
  std::string command = trimRight(door.remoteBatFile);
  const std::string local = trimRight(door.localBatFile);
  if (!m.remote() && !local.empty()) command = local;
  checkBatchText(m, command, "the door's batch file name");
  checkBatchText(m, m.config.doorBatchName, "the node's door batch file name");
  checkBatchText(m, m.run.nodeText, "the node text");
  // The names of a user-name file reach the door; fullName, and so the log,
  // keeps the caller's own.
  if (!c.aliasFirstName.empty()) {
    c.firstName = c.aliasFirstName;
    c.lastName = c.aliasLastName;
  }
  clearScreens(m);
  printLine(m, "Entering " + door.description);
  const std::string doorType = trimRight(door.bbsType);
  writeDropFile(m, doorType);

  if (m.config.useShell == "Y") command = "COMMAND /C " + command;
  writeDoorBatch(m, doorType, command);
  // A failure from here on is reported by the run function, which removes
  // RCTTY<n>.BAT again.
  if (m.config.logType != 0) appendJournal(m, door, command);
  endProgram(m);
}

}  // namespace vel
