// Door hand-off (not yet written: the run ends as if the caller had left).
#include "menu/hand_off.h"

#include "menu/caller_io.h"

namespace vel {

void handOffDoor(MenuRun& m, const DoorRecord&) { endProgram(m); }

}  // namespace vel
