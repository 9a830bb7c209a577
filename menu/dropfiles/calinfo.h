// CALINFO<n>.BBS: the text drop file of "WC1" (33 lines) and "WC2" (36 lines)
// doors.
#ifndef VEL_MENU_DROPFILES_CALINFO_H
#define VEL_MENU_DROPFILES_CALINFO_H

#include <string>
#include <string_view>

#include "menu/menu_state.h"

namespace vel {

// Stands in the drop files where the caller's password would; the door menu
// never has it.
inline constexpr const char* kPasswordPlaceholder = "QUIXOTRY";

// "CALINFO" + nodeText + ".BBS".
std::string callInfoFileName(const std::string& nodeText);

// "1" for a speed of 300, "2" for 1200, "3" for 9600, "0" for every other
// speed; the blanks that fill speedText do not count.
std::string baudCode(std::string_view speedText);

// "MM-DD-YYYY" as MM/DD/YY.
std::string shortDate(std::string_view date);

// The clock minutesRemaining minutes before clock ("HH:MM:SS"), as hours and
// minutes in plain numbers without leading zeros: 21:00 less 30 is "20:30",
// 00:10 less 30 is "23:40".
std::string priorClock(std::string_view clock, float minutesRemaining);

// The character after the second comma of baudLine, counting only commas at
// character position 4 (from 1) or later; "8" when there are fewer than two,
// empty when the second is the last character.
std::string dataBits(std::string_view baudLine);

// Creates CALINFO<n>.BBS anew and writes it for doorType "WC1" or "WC2". Two
// time checks (before line 5 and before line 9) may end the run; the lines
// written by then stay in the file.
void writeCallInfo(MenuRun& m, const std::string& doorType);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_CALINFO_H
