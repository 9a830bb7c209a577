// Typed lines, yes answers and the end of a VELEDIT run.
#include "editor/editor_state.h"

#include "common/plain_text.h"

namespace vel {

std::string readTrimmedLine(EditorRun& e) {
  std::string typed;
  if (!e.platform.keyboard.readLine(&typed)) endEditor(e);
  return trim(typed);
}

bool answersYes(const std::string& answer) {
  return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y');
}

void endEditor(EditorRun& e) {
  e.doorMenu.close();
  e.nodeHold.reset();
  e.platform.console.flush();
  throw EditorEnd{};
}

}  // namespace vel
