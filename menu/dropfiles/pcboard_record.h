// PCBOARD<n>.SYS: the 128-byte caller record of PCBoard 14 and PCBoard 12
// doors, reals in MBF single precision.
#ifndef VEL_MENU_DROPFILES_PCBOARD_RECORD_H
#define VEL_MENU_DROPFILES_PCBOARD_RECORD_H

#include <array>
#include <cstdint>

#include "menu/dropfiles/line_speed.h"
#include "menu/menu_state.h"

namespace vel {

inline constexpr int kPcbRecordSize = 128;

using PcbRecord = std::array<uint8_t, kPcbRecordSize>;

// The records as the door reads them, from the caller's data at hand-off
// (firstName, lastName, graphicsMode, comNumber, menuStartTime,
// minutesRemaining). A value that does not fit its field's number form (the
// minutes beyond a 16-bit integer, a real beyond the MBF range) raises
// ProgramFailure kOverflow.
PcbRecord encodePcb14Record(const CallerInfo& caller, const LineSpeed& speed);
PcbRecord encodePcb12Record(const CallerInfo& caller, const LineSpeed& speed);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_PCBOARD_RECORD_H
