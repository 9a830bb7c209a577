// The platform a program runs on, bundled so that each run function takes one
// argument: the real one from main(), fakes in tests.
#ifndef VEL_COMMON_PLATFORM_PLATFORM_H
#define VEL_COMMON_PLATFORM_PLATFORM_H

#include <string_view>

#include "common/platform/clock.h"
#include "common/platform/console.h"
#include "common/platform/file_system.h"
#include "common/platform/inherited_line.h"
#include "common/platform/keyboard.h"
#include "common/platform/serial_line.h"

namespace vel {

// Sleeps until a key or a byte of the open line may be waiting, or until
// timeoutMs have passed; a polling loop calls it between looks.
class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  virtual void waitForInput(int timeoutMs) = 0;
};

// Standard error: one line for each failure a program reports, naming the
// file or device and the system's reason, for scripts and the host runner.
class ErrorOutput {
 public:
  virtual ~ErrorOutput() = default;
  // Writes text and a line end.
  virtual void writeLine(std::string_view text) = 0;
};

// Takes the lines and keeps none: the standard error of a Platform built
// without one.
inline ErrorOutput& discardedErrors() {
  struct Discarded : ErrorOutput {
    void writeLine(std::string_view) override {}
  };
  static Discarded discarded;
  return discarded;
}

struct Platform {
  Clock& clock;
  Console& console;
  Keyboard& keyboard;
  SerialLine& line;
  FileSystem& files;
  InputWaiter& waiter;
  // Only the door menu reads it; the other programs keep the default.
  InheritedLine& inheritedLine = noInheritedLine();
  ErrorOutput& errors = discardedErrors();
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_PLATFORM_H
