// The caller a parent BBS hands the door menu when it runs the menu as one of
// its doors: read from the parent's DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF.
#ifndef VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_H
#define VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_H

#include <string>
#include <string_view>

namespace vel {

// What the parent's drop file tells of its caller and its line.
struct ParentCaller {
  std::string firstName;  // cleaned as the host keeps names (cleanName)
  std::string lastName;   // "" for a one-word name
  std::string city;       // "" when the file gives none (DOOR32.SYS)
  int securityLevel = 0;
  int minutesLeft = 0;
  bool ansi = false;
  long baud = 0;          // 0 when the file gives no rate of 300 to 115200
  int node = 0;           // the parent's node; 0 when the file names none (a DORINFO)
  int socket = -1;        // DOOR32.SYS comm type 2: the handle it names; else -1
};

// Reads bytes, the drop file whose last path component is fileName: which of
// the three it is comes from that name, case aside ("door32.sys",
// "DORINFO3.DEF"). Lines end in LF or CR LF. The
// caller's name is the real name the file gives, or its alias when the real
// name is blank; a full name is split at its first blank. False, with
// *error saying what is wrong in a sysop's words, for a name of none of the
// three, a file too short for its kind, a number that is not one, or no
// name at all.
bool readParentDropFile(std::string_view fileName, std::string_view bytes, ParentCaller* caller,
                        std::string* error);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_PARENT_DROP_FILE_H
