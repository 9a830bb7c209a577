// The screen of a terminal for the process tests of the programs that draw
// on it (VELEDIT's form): an 80 x 25 grid kept from what a program writes,
// so that tests compare whole screen rows; and whether this machine has a
// terminal's description, for tests that run a program under that TERM.
#ifndef VEL_COMMON_TESTING_TERMINAL_SCREEN_H
#define VEL_COMMON_TESTING_TERMINAL_SCREEN_H

#include <string>
#include <vector>

namespace vel::testing {

// Understands what the programs write on xterm, screen, tmux and the Linux
// console: text, CR, LF (a form feed moves down like a line feed),
// backspace, cursor addressing and the clears; other sequences are passed
// over whole.
class TerminalScreen {
 public:
  TerminalScreen();
  void feed(const std::string& bytes);
  // Row r (from 1), trailing blanks removed.
  std::string row(int r) const;
  // Rows from..to, each trailing-trimmed, joined with "\n".
  std::string rows(int from, int to) const;
  int cursorRow() const { return row_ + 1; }
  int cursorColumn() const { return col_ + 1; }

 private:
  void lineFeed();
  void escape(const std::string& seq);
  std::vector<std::string> cells_;
  int row_ = 0, col_ = 0;
  std::string pendingEscape_;
};

// Whether the terminfo database of this machine describes term (looked up
// through ncurses, as the programs find it; no shell is run).
bool haveTerminalDescription(const std::string& term);

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_TERMINAL_SCREEN_H
