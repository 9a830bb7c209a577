// The run function of VELEDIT and its one failure policy.
#include "editor/run_editor.h"

#include "common/number_text.h"
#include "editor/editor_run.h"
#include "editor/main_menu.h"

namespace vel {
namespace {

const char kUsage[] =
    "Usage: VELEDIT\r\n"
    "Edits the door menu file VELLIST<n>.DEF of a node in the current directory:\r\n"
    "list, add, delete, edit and sort its doors. The node number is asked for.\r\n"
    "Writes VELLIST<n>.DEF, and TE$$.MP while a deletion or a sort replaces it.\r\n"
    "See the README, section VELEDIT, for the keys of the door form.\r\n";

}  // namespace

std::string editorFailureReport(const Status& failure) {
  return "ERROR: " + printedNumber(static_cast<float>(failure.code())) + "\r\nIN LINE: " +
         printedNumber(0) + "\r\n";
}

int runEditor(Platform& platform, const std::vector<std::string>& args, std::string* failureLine) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
    platform.console.write(args[0] == "--help" ? kUsage : "VELEDIT 2.0\r\n");
    platform.console.flush();
    return 0;
  }
  EditorRun e(platform);
  try {
    try {
      showTitle(e);
      selectNode(e);
      mainMenu(e);
    } catch (const ProgramFailure& failure) {
      platform.console.write("\r\n");
      platform.console.write(editorFailureReport(failure.status));
      if (failureLine) *failureLine = "VELEDIT: " + failure.status.platformMessage();
      e.doorMenu.close();
      platform.console.flush();
      return 1;
    }
  } catch (const EditorEnd&) {
  }
  return 0;
}

}  // namespace vel
