// The pseudo-terminal session of VELEDIT's process tests.
#include "editor/veledit_session.h"

#include <termios.h>

#include <chrono>
#include <thread>

namespace vel::testing {

EditorSession::EditorSession(const std::string& dir, const std::string& term,
                             std::vector<std::string> env)
    : child_([&] {
        env.push_back("TERM=" + term);
        ChildOptions options;
        options.argv = {VELEDIT_PATH};
        options.dir = dir;
        options.env = env;
        options.input = Stdio::kTerminal;
        options.output = Stdio::kTerminal;
        // As a terminal left by a shell: the echoed Enter also returns the
        // carriage.
        options.terminalOutputProcessing = true;
        return options;
      }()) {}

void EditorSession::showOnScreen() {
  const std::string& out = child_.output();
  screen.feed(out.substr(shown_));
  shown_ = out.size();
}

bool EditorSession::waitFor(const std::string& text) {
  const bool found = child_.waitFor(text, 5000);
  showOnScreen();
  return found;
}

bool EditorSession::waitForMode(bool lineMode) {
  for (int i = 0; i < 500; ++i) {
    struct termios t;
    if (::tcgetattr(child_.terminal()->slave(), &t) == 0 &&
        ((t.c_lflag & ICANON) != 0) == lineMode)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void EditorSession::typeLine(const std::string& text) {
  if (waitForMode(true)) child_.type(text + "\r");
}

void EditorSession::typeKeys(const std::string& keys) {
  if (waitForMode(false)) child_.type(keys);
}

bool EditorSession::openNode(const std::string& node) {
  if (!waitFor("to end maintenance: ")) return false;
  typeLine(node);
  return waitFor("Enter Selection: ");
}

int EditorSession::finish() {
  const bool ended = child_.waitExit(10000);
  showOnScreen();
  if (!ended) return -1;
  return child_.termSignal() ? 128 + child_.termSignal() : child_.exitStatus();
}

bool EditorSession::terminalRestored() {
  struct termios t;
  if (::tcgetattr(child_.terminal()->slave(), &t) != 0) return false;
  return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) && (t.c_iflag & ICRNL) != 0;
}

}  // namespace vel::testing
