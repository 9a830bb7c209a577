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

// Every wait of a program: one sleep in the kernel until something it waits
// for can have happened, or until the moment its next check is due. There are
// no short slices: a program that waits for a caller is not woken by a timer.
class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  // Sleeps until a key or a byte of the open line is waiting, the line hangs
  // up, or timeoutMs have passed (-1: no limit). Returns at once when keys or
  // line bytes already read are waiting, or when the line has hung up. A
  // keyboard whose input has ended is not waited on (Keyboard::inputEnded; a
  // wait without a limit and with nothing left to wait on sleeps for good,
  // so a loop that waits for keys alone looks at inputEnded first). Where
  // the line's device reports no event for a carrier loss, the sleep lasts
  // at most a second so that the carrier can be looked at.
  virtual void waitForInput(int timeoutMs) = 0;
  // Sleeps until the open line can take more output, the line hangs up, or
  // timeoutMs have passed (-1: no limit), with the same carrier rule.
  virtual void waitForLineRoom(int timeoutMs) = 0;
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

// Sends all of bytes on the open line, sleeping in the waiter between
// writes while the line takes no more; ends early when the caller hangs up
// (the rest is dropped). For a program without a time limit of its own to
// watch while its output waits.
inline Status sendOnLine(Platform& p, std::string_view bytes) {
  for (;;) {
    size_t sent = 0;
    Status s = p.line.writeSome(bytes, &sent);
    if (!s.ok()) return s;
    bytes.remove_prefix(sent);
    if (bytes.empty() || !(p.line.readModemStatus() & kCarrierDetectBit)) return Status();
    p.waiter.waitForLineRoom(-1);
  }
}

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_PLATFORM_H
