// The run function of VELEDIT and its one failure policy.
#include "editor/run_editor.h"

#include "common/number_text.h"
#include "editor/editor_state.h"
#include "editor/main_menu.h"

namespace vel {

std::string editorFailureReport(const Status& failure) {
  return "ERROR: " + printedNumber(static_cast<float>(failure.code())) + "\r\nIN LINE: " +
         printedNumber(0) + "\r\n";
}

int runEditor(Platform& platform, const std::vector<std::string>&) {
  EditorRun e(platform);
  try {
    showTitle(e);
    selectNode(e);
    mainMenu(e);
  } catch (const ProgramFailure& failure) {
    platform.console.write("\r\n");
    platform.console.write(editorFailureReport(failure.status));
    e.doorMenu.close();
    platform.console.flush();  // the report stands before the line on a shared terminal
    platform.errors.writeLine(failureLine("VELEDIT", failure.status));
    return 1;
  } catch (const EditorEnd&) {
    // endEditor has closed the run.
  }
  return 0;
}

}  // namespace vel
