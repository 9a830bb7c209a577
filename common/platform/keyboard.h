// The local keyboard: single keys (non-blocking) and typed lines.
#ifndef VEL_COMMON_PLATFORM_KEYBOARD_H
#define VEL_COMMON_PLATFORM_KEYBOARD_H

#include <optional>
#include <string>

namespace vel {

enum class KeyCode { kChar, kEnter, kEscape, kBackspace, kF1, kUp, kDown, kOther };

// One key. ch is the byte the key stands for: the character for kChar, 13 for
// kEnter, 27 for kEscape, 8 for kBackspace, 0 for the others.
struct Key {
  KeyCode code = KeyCode::kOther;
  char ch = 0;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key when one is waiting, nothing otherwise; never blocks. The
  // first call switches a terminal into single-key mode for the rest of the
  // run (restored on every exit).
  virtual std::optional<Key> readKey() = 0;
  // Waits for a typed line, echoed as it is typed, and returns it without its
  // line end; false when the input has ended.
  virtual bool readLine(std::string* line) = 0;
  // True once the input has ended (a pipe at its end, a terminal that hung
  // up): no key will come any more, and waits no longer wake for it.
  virtual bool inputEnded() const { return false; }
  // True once the terminal the keys come from has hung up (SIGHUP taken by
  // a program that catches it): for a local caller, the loss of the carrier.
  virtual bool hungUp() const { return false; }
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_KEYBOARD_H
