// The state of one run of the door menu: the caller's data, the run's fixed
// values and the node configuration, as start-up fills them.
#ifndef VEL_MENU_MENU_STATE_H
#define VEL_MENU_MENU_STATE_H

#include <cstdint>
#include <string>

#include "common/door_menu_file.h"
#include "common/node_config.h"
#include "common/platform/platform.h"

namespace vel {

// The caller's data for one run (numbers are single-precision values).
struct CallerInfo {
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string comPort;       // "COM0" local, "COM1", "COM2", ...
  std::string baudLine;      // as the host writes it: "9600 BAUD,N,8,1"
  float lineSixNumber = 0;   // carried to the rewritten door information file
  std::string firstName;
  std::string lastName;
  std::string city;
  float graphicsMode = 0;    // 0 no ANSI graphics, any other value ANSI
  float securityLevel = 0;
  float minutesLeft = 0;     // minutes the host allows
  std::string fullName;      // matching names in files, and the log
  float comNumber = 0;       // 0 local caller, 1, 2, ... remote
  std::string lineSettings;  // "9600,N,8,1"
  std::string menuStartTime; // HH:MM:SS when this run started
  float endDay = 0;          // the moment the caller's time runs out
  float endMinute = 0;
  float minutesRemaining = 0;  // set by every time check
  std::string aliasFirstName;  // set by the user-name rule
  std::string aliasLastName;
};

// Values fixed during start-up.
struct RunContext {
  std::string nodeText;  // the node number as typed, inside every per-node file name
  float nodeNumber = 0;  // its value: the node's record in the lock file
  std::string nodeConfigFile;   // VELNODE<n>.DEF
  std::string resumeFile;       // VELNODE<n>.USR
  std::string doorInfoFile;     // DORINFO<n>.DEF
  std::string doorBatchFile;    // RCTTY<n>.BAT
  std::string doorMenuFile;     // VELLIST<n>.DEF
  std::string pcbSysFile;       // PCBOARD<n>.SYS
  std::string pcbDatFile;       // PCBOARD<n>.DAT
  std::string journalFile;      // VELJRNL<n>
  int modemStatusPort = 0;      // 1022 for COM1, 766 otherwise
  int modemControlPort = 0;     // 1020 for COM1, 764 otherwise
  bool portsChosen = false;     // the registers have been chosen (DTR is raised at the end)
  int64_t doorCount = 0;
};

// Builds the per-node file names of run from nodeText.
void setNodeFileNames(RunContext* run, const std::string& nodeText);

// One run of the door menu.
struct MenuRun {
  explicit MenuRun(Platform& p) : platform(p) {}
  Platform& platform;
  CallerInfo caller;
  RunContext run;
  NodeConfig config;
  DoorMenuFile doorMenu;      // open from start-up to the end of the run
  std::string inputLine;      // the last line read, with its closing CR
  float selection = 0;        // the value of the last line askSelection read
  bool lastKeyWasCr = false;  // the last key readLine took was a CR

  bool remote() const { return caller.comNumber != 0; }
};

}  // namespace vel

#endif  // VEL_MENU_MENU_STATE_H
