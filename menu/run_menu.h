// One run of the door menu program VELPORTA, from the command line to the
// door's batch line, and its one failure policy.
#ifndef VEL_MENU_RUN_MENU_H
#define VEL_MENU_RUN_MENU_H

#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/platform/platform.h"
#include "menu/menu_state.h"

namespace vel {

// The failure report on the local screen: "ERROR: ", the failure code and the
// location (0: none is recorded) as printed numbers, " IN LINE: " between
// them: "ERROR:  62  IN LINE:  0 ".
std::string failureReport(const Status& failure);

// Runs VELPORTA <node>: start-up, the door menu and the hand-off of the
// accepted door. A failure removes RCTTY<n>.BAT, shows the failure report on
// the local screen only, names the file or device and the reason on standard
// error, and ends the run; the caller sees nothing of it. Returns 1 after a failure report, else
// 0 (E, a refusal, time up, carrier lost). The host's batch learns the
// outcome from RCTTY<n>.BAT; scripts and the host runner can test the status.
int runMenu(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_MENU_RUN_MENU_H
