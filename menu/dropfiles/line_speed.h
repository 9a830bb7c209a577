// The connection speed and entry time that every drop file carries, taken
// from the caller's line settings and the start of this run.
#ifndef VEL_MENU_DROPFILES_LINE_SPEED_H
#define VEL_MENU_DROPFILES_LINE_SPEED_H

#include <string>

#include "menu/menu_state.h"

namespace vel {

struct LineSpeed {
  // The characters of lineSettings before its first comma, left-aligned in
  // exactly five characters ("2400 ", "300  ", "19200"); five blanks when
  // lineSettings holds no comma. Longer speeds are cut.
  std::string speedText;
  // Seconds since midnight at the start of this run, in whole minutes:
  // minuteOfDay(menuStartTime) * 60 (13:45:30 gives 49500).
  float entrySeconds = 0;
};

// The connection speed and entry time of the caller of this run.
LineSpeed lineSpeed(const CallerInfo& caller);

// The whole speed of lineSettings (the part before its first comma, not cut
// to five characters) as a plain number: "19200", "115200"; "0" when there is
// no comma or the part does not begin with a number.
std::string speedNumber(const CallerInfo& caller);

// PCBoard 14's ten-character connection text: speedText twice for a remote
// caller, speedText and "LOCAL" for a local one (comNumber 0).
std::string connectText(const std::string& speedText, float comNumber);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_LINE_SPEED_H
