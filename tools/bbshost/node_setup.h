// What VELSETUP wrote for a node, as the host reads it: the doors directory
// that the node's door batch file names, and the BBS's and the sysop's names
// of that directory's test door information file DORINFO0.DEF.
#ifndef VEL_TOOLS_BBSHOST_NODE_SETUP_H
#define VEL_TOOLS_BBSHOST_NODE_SETUP_H

#include <string>

#include "tools/bbshost/dos_drives.h"

namespace vel {

struct NodeSetup {
  std::string doorsDir;  // "C:\DOORS"; empty when the batch names none
  std::string bbsName;   // empty when there is no DORINFO0.DEF to read
  std::string sysopFirstName;
  std::string sysopLastName;
};

// The doors directory is the one of the line "IF EXIST X:\...\RCTTY<n>.BAT
// ..." that VELSETUP's door batch file has; missing or unreadable files
// leave the fields empty.
NodeSetup readNodeSetup(const DosDrives& drives, const std::string& batchFile, int node);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_NODE_SETUP_H
