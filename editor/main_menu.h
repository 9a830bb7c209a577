// VELEDIT's title screen, node selection and main menu.
#ifndef VEL_EDITOR_MAIN_MENU_H
#define VEL_EDITOR_MAIN_MENU_H

#include "editor/editor_state.h"

namespace vel {

// The title screen; the node prompt follows below it.
void showTitle(EditorRun& e);

// Asks for a node and opens its door menu file (creating it when the sysop
// says so); Enter alone ends the program. A node text of anything but
// letters and digits, and a node that another VELEDIT or VELUPGRD holds, are
// refused with a line saying so, and the node is asked for again.
void selectNode(EditorRun& e);

// The seven-item menu, drawn anew after every item, until item 7 ends the
// program.
[[noreturn]] void mainMenu(EditorRun& e);

}  // namespace vel

#endif  // VEL_EDITOR_MAIN_MENU_H
