// The local screen: text output, cursor addressing and clearing.
#ifndef VEL_COMMON_PLATFORM_CONSOLE_H
#define VEL_COMMON_PLATFORM_CONSOLE_H

#include <string_view>

namespace vel {

class Console {
 public:
  virtual ~Console() = default;
  // Writes bytes as they are; lines are ended by the caller with CR LF.
  virtual void write(std::string_view text) = 0;
  // Clears the terminal with its own clear sequence; nothing when the local
  // screen is not a terminal.
  virtual void clearTerminal() = 0;
  // Puts the cursor at row, column (both from 1).
  virtual void moveTo(int row, int column) = 0;
  virtual void showCursor(bool visible) = 0;
  // Pushes buffered output to the screen.
  virtual void flush() = 0;
};

// Text and CR LF.
inline void writeLine(Console& console, std::string_view text) {
  console.write(text);
  console.write("\r\n");
}

// A form feed written as a line, then the terminal's own clear.
inline void clearScreen(Console& console) {
  console.write("\f\r\n");
  console.clearTerminal();
}

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_CONSOLE_H
