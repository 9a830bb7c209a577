// The PCBoard drop files PCBOARD<n>.SYS and PCBOARD<n>.DAT, in the PCBoard 14
// or the PCBoard 12 layouts.
#ifndef VEL_MENU_DROPFILES_PCBOARD_DROP_H
#define VEL_MENU_DROPFILES_PCBOARD_DROP_H

#include <string>

#include "menu/menu_state.h"

namespace vel {

enum class PcbVersion { k14, k12 };

// The whole PCBOARD<n>.DAT text: version 14 has 150 lines with comPort on
// line 52 and connection (connectText) on line 53; version 12 has 45 lines
// with comPort on line 44 and connection (speedText) on line 45; every other
// line after the first is "HI THERE!".
std::string pcbDatText(PcbVersion version, const std::string& comPort,
                       const std::string& connection);

// Writes the caller record as record 1 of PCBOARD<n>.SYS (an existing file
// keeps its bytes past the record) and PCBOARD<n>.DAT anew. Runs the time
// check after taking the line speed and before the record takes the minutes
// left, so a caller whose time is up is stopped with the record unwritten.
void writePcbSys14(MenuRun& m);
void writePcbSys12(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_PCBOARD_DROP_H
