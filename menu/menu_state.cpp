// The per-node file names of a door menu run.
#include "menu/menu_state.h"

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


}  // namespace vel
