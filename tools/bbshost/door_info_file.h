// The caller's door information file DORINFO<n>.DEF as the host writes it,
// and the cleaning of caller text before it goes into one of its lines.
#ifndef VEL_TOOLS_BBSHOST_DOOR_INFO_FILE_H
#define VEL_TOOLS_BBSHOST_DOOR_INFO_FILE_H

#include <string>
#include <string_view>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

// Widths of the host's fields: a first and a last name together fit the
// 31-character name of its user file.
inline constexpr size_t kNameWidth = 15;
inline constexpr size_t kCityWidth = 24;
inline constexpr size_t kBbsNameWidth = 40;

// The caller and the node as the host describes them to the door menu.
struct CallerDetails {
  std::string bbsName = "VELMORA TEST BBS";
  std::string sysopFirstName = "THE";
  std::string sysopLastName = "SYSOP";
  std::string firstName = "LOCAL";
  std::string lastName = "CALLER";
  std::string city = "LINUX";
  int securityLevel = 50;
  int minutesLeft = 60;
  bool ansi = false;
  long baud = 9600;
};

// Caller text made fit for one line of the file: control bytes (below 32,
// 127, and 128 to 159) dropped, so that no CR or LF can end the line early
// and no terminal sequence reaches a screen it is shown on; blanks at both
// ends dropped; then cut to width.
std::string cleanCallerText(std::string_view text, size_t width);

// A typed name: cleaned as above, without percent signs (a name is written
// into batch lines, where %1 would be read as an argument), and in upper
// case, as the host keeps names.
std::string cleanName(std::string_view text);

// "DORINFO" + node + ".DEF".
std::string doorInfoFileName(int node);

// Writes the 12 lines (CR LF): BBS name, sysop's first and last name, comPort
// ("COM0" local, "COM1" remote), "<baud> BAUD,N,8,1", 0, the caller's first
// and last name, city, graphics (1 ANSI, 0 none), security level, minutes
// left; the numbers as printed numbers (" 50 "). Every text is cleaned first.
// The file is replaced whole (through its work file DORINFO<n>.$$$) or, on a
// failure, left as it was.
Status writeDoorInfoFile(FileSystem& fs, int node, const std::string& comPort,
                         const CallerDetails& caller);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_DOOR_INFO_FILE_H
