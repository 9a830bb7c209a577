// velsample DIR: lays out a ready demo node under DIR: drive C: with the
// host's directory C:\RBBS (messages file) and the doors directory C:\DOORS
// (node configuration, the door menu files of nodes 1 and 2 with sample
// doors of every drop-file kind and the batch files that start sampledoor
// for them, a user-name file, lock file, the host's door information file
// for a local caller).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/door_lock.h"
#include "common/door_menu_file.h"
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace {

using namespace vel;

DoorRecord door(int minSecurity, const char* description, const char* bat, const char* type) {
  DoorRecord d = blankDoor();
  d.minSecurity = minSecurity;
  d.description = description;
  d.remoteBatFile = bat;
  d.bbsType = type;
  return d;
}

int writeSample(const std::string& root) {
  for (const char* dir : {"", "/c", "/c/RBBS", "/c/DOORS"}) ::mkdir((root + dir).c_str(), 0755);
  auto fs = makePosixFileSystem(root + "/c");

  TextWriter t;
  check(t.create(*fs, "DOORS\\VELNODE1.DEF"));
  for (const char* line : {"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE", "C:\\RBBS\\MESSAGES", " 2 ",
                           " 100 ", "N"})
    check(t.line(line));
  check(t.close());

  check(t.create(*fs, "DOORS\\DORINFO1.DEF"));
  for (const char* line : {"THE VELMORA'S LAIR", "JOHN", "SYSOP", "COM0", "9600 BAUD,N,8,1", " 1 ",
                           "JANE", "DOE", "AUSTIN, TX", " 1 ", " 50 ", " 60 "})
    check(t.line(line));
  check(t.close());

  // Every drop-file kind; each door's batch file starts sampledoor on the
  // file the door menu writes for it.
  std::vector<DoorRecord> doors = {
      door(10, "ARENA OF DEATH", "ARENA.BAT", "PCB14"),
      door(10, "GALACTIC TRADER", "TRADER.BAT", "WC1"),
      door(10, "DRAGON QUEST", "DRAGON1.BAT", "QUICK"),
      door(10, "OLD WORLD EMPIRE", "EMPIRE.BAT", "PCB12"),
      door(10, "STAR CAFE", "CAFE.BAT", ""),
      door(10, "LEGEND OF THE RED KNIGHT", "KNIGHT.BAT", "DOORSY"),
      door(10, "NETWORK TRADE WARS", "TRADEWAR.BAT", "DOOR32"),
      door(10, "WIZARD'S TOWER", "TOWER.BAT", "WC2"),
      door(200, "SYSOP'S WORKSHOP", "SYSOP.BAT", ""),
  };
  doors[0].lockDoor = "Y";
  doors[1].ansiRequired = "Y";
  doors[4].startTime = "22:00";
  doors[4].endTime = "23:59";
  doors[7].useUserNameFile = "Y";
  doors[7].userNameFile = "VELUSERS.LST";
  for (const char* node : {"1", "2"}) {
    // A QUICK door is told the caller's names, minutes and port, not the
    // node, so each node's list names its own batch file for it.
    doors[2].remoteBatFile = std::string("DRAGON") + node + ".BAT";
    DoorMenuFile menu;
    check(menu.open(*fs, std::string("DOORS\\VELLIST") + node + ".DEF"));
    for (size_t i = 0; i < doors.size(); ++i)
      check(menu.writeDoor(static_cast<int64_t>(i + 1), doors[i]));
    menu.close();
  }
  const std::vector<std::pair<const char*, std::vector<const char*>>> batches = {
      {"ARENA.BAT", {"SAMPLEDOOR PCBOARD%1.SYS"}},
      {"TRADER.BAT", {"SAMPLEDOOR CALINFO%1.BBS"}},
      {"DRAGON1.BAT", {"ECHO %1 %2 has %3 minutes on COM%4", "SAMPLEDOOR DORINFO1.DEF"}},
      {"DRAGON2.BAT", {"ECHO %1 %2 has %3 minutes on COM%4", "SAMPLEDOOR DORINFO2.DEF"}},
      {"EMPIRE.BAT", {"SAMPLEDOOR PCBOARD%1.SYS"}},
      {"CAFE.BAT", {"SAMPLEDOOR DORINFO%1.DEF"}},
      // Linux doors, which read DOOR.SYS or DOOR32.SYS in the node's own
      // directory and talk on their standard input and output: CTTY puts
      // those on the caller's line while they run.
      {"KNIGHT.BAT", {"CTTY COM1", "SAMPLEDOOR NODE%1\\DOOR.SYS", "CTTY CON"}},
      {"TRADEWAR.BAT", {"CTTY COM1", "SAMPLEDOOR NODE%1\\DOOR32.SYS", "CTTY CON"}},
      {"TOWER.BAT", {"SAMPLEDOOR CALINFO%1.BBS"}},
      {"SYSOP.BAT", {"SAMPLEDOOR DORINFO%1.DEF"}},
  };
  for (const auto& [name, lines] : batches) {
    check(t.create(*fs, std::string("DOORS\\") + name));
    for (const char* line : lines) check(t.line(line));
    check(t.close());
  }
  // The callers the user-name door admits, each with the name it knows
  // them by; a caller name EOF ends the list.
  check(t.create(*fs, "DOORS\\VELUSERS.LST"));
  for (const char* line : {"THE SYSOP,GANDALF,THE GREY", "JANE DOE,ZORK,THE GREAT", "EOF,0,0"})
    check(t.line(line));
  check(t.close());

  RecordFile latch;
  check(latch.create(*fs, "DOORS\\VELLATCH", kDoorLockRecordSize));
  for (int r = 1; r <= 2; ++r) check(latch.write(r, encodeDoorLock(DoorLockRecord{})));

  RecordFile messages;
  check(messages.create(*fs, "RBBS\\MESSAGES", 128));
  for (int r = 1; r <= 5; ++r) {
    std::vector<uint8_t> rec(128, static_cast<uint8_t>('0' + r));
    check(messages.write(r, rec));
  }
  return 0;
}

const ProgramInfo kInfo = {
    "velsample", "4.0", "velsample DIR",
    "Lays out a ready demo node under DIR (drive C: is DIR/c): the host's files in\n"
    "C:\\RBBS and the doors directory C:\\DOORS with nine sample doors.",
    "  DIR/c/DOORS/VELNODE1.DEF, DORINFO1.DEF, VELLATCH (written)\n"
    "  DIR/c/DOORS/VELLIST1.DEF, VELLIST2.DEF\n"
    "                   the nine doors of nodes 1 and 2 (written)\n"
    "  DIR/c/DOORS/*.BAT, VELUSERS.LST\n"
    "                   the doors' batch files, a user-name file (written)\n"
    "  DIR/c/RBBS/MESSAGES (written)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = startProcess(argc, argv, kInfo); status >= 0) return status;
  if (argc != 2) {
    standardError().writeLine(usageReminder(kInfo));
    return 2;
  }
  try {
    return writeSample(argv[1]);
  } catch (const ProgramFailure& f) {
    standardError().writeLine(failureLine("velsample", f.status));
    return 1;
  }
}
