// The built VELEDIT on a pseudo-terminal for the process tests: answers typed
// when the terminal is in the mode the program reads in, and the terminal's
// screen kept from what it writes, so that tests compare whole screen rows.
#ifndef VEL_EDITOR_VELEDIT_SESSION_H
#define VEL_EDITOR_VELEDIT_SESSION_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/testing/child_process.h"
#include "common/testing/terminal_screen.h"

namespace vel::testing {

// The main menu's prompt, and the last label of the door form: the screen is
// whole once it shows.
inline const std::string kMenuSeen = "Enter Selection: ";
inline const std::string kLastLabel = "Lock Door (Y/N)?    [ ]";

class EditorSession {
 public:
  // Starts VELEDIT in dir on a terminal of type term, with the extra
  // environment entries ("NAME=value").
  EditorSession(const std::string& dir, const std::string& term,
                std::vector<std::string> env = {});

  // Reads what the program writes until text has appeared after what the
  // last wait found; false when it does not come within five seconds.
  bool waitFor(const std::string& text);
  // Types a line (Enter is added) once the terminal reads lines.
  void typeLine(const std::string& text);
  // Types keys once the terminal reads single keys.
  void typeKeys(const std::string& keys);
  // Answers the node prompt with an existing node; true once the main menu
  // asks for a selection.
  bool openNode(const std::string& node);
  // Waits for the end; the exit status, or 128 + the signal that ended it
  // (-1 when it had to be killed after ten seconds).
  int finish();
  // Whether the terminal reads lines with echo, as a shell finds it.
  bool terminalRestored();
  pid_t pid() const { return child_.pid(); }

  TerminalScreen screen;

 private:
  bool waitForMode(bool lineMode);
  void showOnScreen();
  ChildProcess child_;
  size_t shown_ = 0;  // bytes of the output fed to the screen
};

}  // namespace vel::testing

#endif  // VEL_EDITOR_VELEDIT_SESSION_H
