// The caller's record of USERSTAT, the statistics file beside the host's
// messages file that VELTALLY keeps aligned with the host's USERS.
#ifndef VEL_MENU_CALLER_STATS_H
#define VEL_MENU_CALLER_STATS_H

#include <cstdint>

#include "common/user_stat.h"
#include "menu/menu_state.h"

namespace vel {

// The number (from 1) of the first USERSTAT record whose name is the caller's
// full name (without regard to case), with the record in *record; 0 when the
// messages path names no directory, there is no USERSTAT, or no record holds
// the caller. A USERSTAT that cannot be read ends the run with the failure
// report.
int64_t findCallerStats(MenuRun& m, UserStatRecord* record);

}  // namespace vel

#endif  // VEL_MENU_CALLER_STATS_H
