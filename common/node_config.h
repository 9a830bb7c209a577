// Node configuration file VELNODE<n>.DEF: seven values, one per line.
#ifndef VEL_COMMON_NODE_CONFIG_H
#define VEL_COMMON_NODE_CONFIG_H

#include <string>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

struct NodeConfig {
  std::string doorBatchName;     // line 1: the host's door batch, e.g. DOORS.BAT
  float logType = 0;             // line 2: 0 no log, 2 standard, others abbreviated
  std::string doorsTitle;        // line 3: centred in the status frame
  std::string messagesPath;      // line 4: e.g. C:\RBBS\MESSAGES
  float nodeCount = 0;           // line 5
  float ratioExemptSecurity = 0; // line 6
  std::string useShell;          // line 7: only exactly "Y" means yes
};

// The most nodes a node configuration may name: the lock file's record
// numbers are 16-bit, and every loop over the nodes stops here.
inline constexpr int kMaxNodeCount = 32767;

std::string nodeConfigFileName(const std::string& nodeText);

// Reads the seven values by the field rule (lines 1, 3, 4, 7 text; 2, 5, 6
// numbers). A missing file is isNotFound; one that ends before the seventh
// value is kInputPastEnd; a nodeCount outside 0 to kMaxNodeCount is
// kOverflow.
Status readNodeConfig(FileSystem& fs, const std::string& nodeText, NodeConfig* config);

// Line 7 from a typed answer to a shell question: "N" for N or NO in any case
// (blanks around it already dropped), "Y" for anything else, an empty answer
// included.
std::string useShellFromAnswer(const std::string& answer);

}  // namespace vel

#endif  // VEL_COMMON_NODE_CONFIG_H
