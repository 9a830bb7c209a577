// The real platform: one of each part, and the wait that sleeps in poll() on
// the keyboard and the open line together.
#include "common/platform/posix_platform.h"

#include <poll.h>

#include "common/platform/posix_clock.h"
#include "common/platform/posix_hang_up.h"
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
    if (keyboard_.hasPending() || line_.hasPending()) return;
    sleep(true, POLLIN, timeoutMs);
  }

  void waitForLineRoom(int timeoutMs) override {
    console_.flush();
    sleep(false, POLLOUT, timeoutMs);
  }

 private:
  // One poll on the keyboard (when asked and its input has not ended) and
  // the open line; a hang-up of the line is noted on it, so that it is not
  // waited on again and the carrier reads as gone.
  void sleep(bool withKeyboard, short lineEvents, int timeoutMs) {
    if (line_.hungUp()) return;
    const int lookMs = line_.carrierLookMs();
    if (lookMs >= 0 && (timeoutMs < 0 || timeoutMs > lookMs)) timeoutMs = lookMs;
    struct pollfd fds[3];
    nfds_t n = 0;
    // The hang-up signal wakes every wait; a hang-up that came before the
    // wait ends it at once.
    if (hangUpSignalled()) timeoutMs = 0;
    if (hangUpWakeFd() >= 0) fds[n++] = {hangUpWakeFd(), POLLIN, 0};
    if (withKeyboard && keyboard_.waitFd() >= 0) fds[n++] = {keyboard_.waitFd(), POLLIN, 0};
    const int lineAt = line_.waitFd() >= 0 ? static_cast<int>(n) : -1;
    if (lineAt >= 0) fds[n++] = {line_.waitFd(), lineEvents, 0};
    if (::poll(n ? fds : nullptr, n, timeoutMs) <= 0) return;
    if (lineAt >= 0 && (fds[lineAt].revents & (POLLHUP | POLLERR | POLLNVAL))) line_.noteHangUp();
  }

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
  std::unique_ptr<FileSystem> files = makePosixFileSystem(".");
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
