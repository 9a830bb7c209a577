// VELEDIT's title screen, node prompt and main menu with its dispatch.
#include "editor/main_menu.h"

#include <string_view>

#include "common/text_file.h"
#include "editor/door_changes.h"
#include "editor/door_form.h"
#include "editor/door_list.h"

namespace vel {
namespace {

const std::string kMenuIndent(25, ' ');

void line(EditorRun& e, std::string_view text) { writeLine(e.platform.console, text); }

// A main-menu line behind the indent; an empty line stays empty.
void menuLine(EditorRun& e, std::string_view text) {
  if (text.empty()) {
    line(e, "");
    return;
  }
  e.platform.console.write(kMenuIndent);
  line(e, text);
}

void drawMainMenu(EditorRun& e) {
  clearScreen(e.platform.console);
  for (std::string_view text :
       {"Velmora Door Menu Maintenance v2.0", "---------------------------------", "",
        "1)  List Doors", "", "2)  Add a Door", "", "3)  Delete a Door", "", "4)  Edit a Door",
        "", "5)  Sort Doors by Description", "", "6)  Change Node", "", "7)  End Maintenance",
        ""})
    menuLine(e, text);
  e.platform.console.write(kMenuIndent);
  e.platform.console.write("Enter Selection: ");
}

}  // namespace

void showTitle(EditorRun& e) {
  clearScreen(e.platform.console);
  line(e, std::string(15, ' ') + "The Velmora Door Menu Maintenance Program");
  line(e, "");
  line(e, std::string(27, ' ') + "V2.0, January 1990");
  line(e, "");
  line(e, std::string(13, ' ') + "Lists, adds, edits, deletes and sorts the doors of a node");
  line(e, "");
  line(e, std::string(19, ' ') + "In the door form F1 saves, ESC returns");
  line(e, "");
  line(e, "");
  line(e, "");
  line(e, "");
}

void selectNode(EditorRun& e) {
  for (;;) {
    line(e, "");
    e.platform.console.write("Enter node number to edit or <RETURN> to end maintenance: ");
    std::string nodeText = readTrimmedLine(e);
    if (nodeText.empty()) endEditor(e);
    e.doorMenu.close();
    e.nodeHold.reset();
    // The node text is part of file names: a path, a drive or a control
    // byte in it would name another file than the node's.
    if (!isNodeText(nodeText)) {
      line(e, "");
      line(e, "A node number is letters and digits only, such as 1 or 01.");
      continue;
    }
    // The node text goes into the name as typed: node 01 is VELLIST01.DEF.
    std::string name = doorMenuFileName(nodeText);
    if (!existsOrRaise(e.platform.files, name)) {
      line(e, "");
      e.platform.console.write("That node does not currently exist.  Do you wish to create it? ");
      if (!answersYes(readTrimmedLine(e))) continue;
    }
    check(holdNode(e.platform.files, nodeText, &e.nodeHold));
    if (!e.nodeHold) {
      line(e, "");
      line(e, "Node " + nodeText +
                  " is open in another VELEDIT or VELUPGRD; choose it when that one ends.");
      continue;
    }
    e.nodeText = nodeText;
    e.doorMenuName = name;
    check(e.doorMenu.open(e.platform.files, name));
    check(e.doorMenu.doorCount(&e.doorCount));
    return;
  }
}

void mainMenu(EditorRun& e) {
  for (;;) {
    drawMainMenu(e);
    const std::string choice = readTrimmedLine(e);
    try {
      if (choice == "1") listDoors(e, false);
      else if (choice == "2") addDoor(e);
      else if (choice == "3") deleteDoor(e);
      else if (choice == "4") editDoor(e);
      else if (choice == "5") sortDoors(e);
      else if (choice == "6") selectNode(e);
      else if (choice == "7") endEditor(e);
    } catch (const ProgramFailure& failure) {
      // A file that is not found is passed over: the item has no further
      // effect and the menu goes on. Every other failure ends the program.
      if (!failure.status.isNotFound()) throw;
    }
  }
}

}  // namespace vel
