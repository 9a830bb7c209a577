// DOOR32<n>.SYS: the 11-line DOOR32.SYS drop file of doors written for 32-bit
// systems, which take the caller's line as an inherited handle; bbsType
// "DOOR32".
#ifndef VEL_MENU_DROPFILES_DOOR32_SYS_H
#define VEL_MENU_DROPFILES_DOOR32_SYS_H

#include <string>

#include "menu/menu_state.h"

namespace vel {

// "NODE<n>\DOOR32.SYS".
std::string door32SysFileName(const std::string& nodeText);

// Creates NODE<n>\DOOR32.SYS anew (and the node's directory when missing)
// and writes its 11 lines. The time check before
// line 9 (the minutes left) may end the run with eight lines written.
void writeDoor32Sys(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_DOOR32_SYS_H
