// VELSETUP's questions: the answers that set up one node, and the dialogue
// that asks for them.
#ifndef VEL_SETUP_SETUP_ANSWERS_H
#define VEL_SETUP_SETUP_ANSWERS_H

#include <string>

#include "common/platform/platform.h"

namespace vel {

// The values collected, in the order they are asked. Numbers fit a signed
// 16-bit field.
struct SetupAnswers {
  std::string nodeNumber;        // letters and digits, verbatim in every per-node name
  std::string doorBatchName;     // the host's door batch, e.g. DOORS.BAT
  int logType = 0;               // 0 no log, 1 abbreviated, 2 standard (any value taken)
  std::string useShell;          // "N" for N or NO in any case, else "Y"
  std::string doorsTitle;
  std::string rbbsPath;          // drive and path of the host, e.g. C:\RBBS
  std::string messagesFile;      // the host's main messages file, e.g. MESSAGES
  int nodeCount = 0;
  int ratioExemptSecurity = 0;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopLogonFirstName;
  std::string sysopLogonLastName;
  std::string city;
  std::string state;
  std::string doorsPath;         // drive and path of the doors, e.g. C:\DOORS
  int maxSecurity = 0;           // the test caller's security level
};

enum class SetupChoice {
  kProceed,   // every question answered
  kDeclined,  // the confirmation was not a yes
  kEnded,     // the input ended before the last answer
};

// Clears the screen, shows the credits and the confirmation, then asks the
// eighteen questions; a node number of anything but letters and digits, and
// a number out of its range, are asked again. Nothing is written to disk
// here.
SetupChoice askSetupAnswers(Platform& platform, SetupAnswers* answers);

}  // namespace vel

#endif  // VEL_SETUP_SETUP_ANSWERS_H
