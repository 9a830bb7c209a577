// The real platform: one of each part, and the wait that sleeps in poll() on
// the keyboard and the open line together.
#include "common/platform/posix_platform.h"

#include <poll.h>

#include "common/platform/posix_clock.h"
#include "common/platform/posix_inherited_line.h"
#include "common/platform/posix_serial_line.h"
#include "common/platform/posix_terminal.h"
#include "common/platform/process_start.h"

namespace vel {
namespace {

class PosixWaiter : public InputWaiter {
 public:
  PosixWaiter(PosixConsole& console, PosixKeyboard& keyboard, PosixSerialLine& line)
      : console_(console), keyboard_(keyboard), line_(line) {}

  void waitForInput(int timeoutMs) override {
    console_.flush();
    struct pollfd fds[2];
    int n = 0;
    if (keyboard_.waitFd() >= 0) fds[n++] = {keyboard_.waitFd(), POLLIN, 0};
    if (line_.waitFd() >= 0) fds[n++] = {line_.waitFd(), POLLIN, 0};
    ::poll(n ? fds : nullptr, static_cast<nfds_t>(n), timeoutMs);
  }

 private:
  PosixConsole& console_;
  PosixKeyboard& keyboard_;
  PosixSerialLine& line_;
};

}  // namespace

struct PosixPlatform::Parts {
  PosixClock clock;
  PosixConsole console;
  PosixKeyboard keyboard{console};
  PosixSerialLine line;
  std::unique_ptr<FileSystem> files = withTestFileFault(makePosixFileSystem("."));
  PosixWaiter waiter{console, keyboard, line};
  PosixInheritedLine inheritedLine;
  Platform platform{clock, console, keyboard, line, *files, waiter, inheritedLine, standardError()};
};

PosixPlatform::PosixPlatform() : parts_(std::make_unique<Parts>()) {}

PosixPlatform::~PosixPlatform() {
  parts_->console.flush();
  restoreTerminal();
}

Platform& PosixPlatform::platform() { return parts_->platform; }

}  // namespace vel
