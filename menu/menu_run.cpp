// The per-node file names of a door menu run and its look for a file.
#include "menu/menu_run.h"

#include "common/text_file.h"

namespace vel {

void setNodeFileNames(RunContext* run, const std::string& nodeText) {
  run->nodeText = nodeText;
  run->nodeConfigFile = nodeConfigFileName(nodeText);
  run->resumeFile = "VELNODE" + nodeText + ".USR";
  run->doorInfoFile = "DORINFO" + nodeText + ".DEF";
  run->doorBatchFile = "RCTTY" + nodeText + ".BAT";
  run->doorMenuFile = doorMenuFileName(nodeText);
  run->pcbSysFile = "PCBOARD" + nodeText + ".SYS";
  run->pcbDatFile = "PCBOARD" + nodeText + ".DAT";
  run->journalFile = "VELJRNL" + nodeText;
}

bool fileExists(MenuRun& m, const std::string& name) {
  bool exists = false;
  check(fileExists(m.platform.files, name, &exists));
  return exists;
}

}  // namespace vel
