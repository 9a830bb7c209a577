// The default drop file: the host's door information file DORINFO<n>.DEF
// written anew from the caller's data, and MSGS, the head of the host's
// messages file.
#ifndef VEL_MENU_DROPFILES_HOST_DOOR_FILE_H
#define VEL_MENU_DROPFILES_HOST_DOOR_FILE_H

#include "menu/menu_state.h"

namespace vel {

inline constexpr int kMessageRecordSize = 128;
inline constexpr const char* kMessagesCopyFile = "MSGS";

// Replaces MSGS by records 1 to nodeCount + 1 of the file named by
// messagesPath, byte for byte; records past the end of the messages file are
// written as 128 zero bytes, so MSGS always holds exactly that many records.
void copyMessagesHead(MenuRun& m);

// copyMessagesHead, then DORINFO<n>.DEF anew in its 12 lines; the time check
// before line 12 may end the run with eleven lines written.
void writeHostDoorFile(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_DROPFILES_HOST_DOOR_FILE_H
