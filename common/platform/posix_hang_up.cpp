// SIGHUP as the caller's hang-up: a flag and a self-pipe that wakes poll().
#include "common/platform/posix_hang_up.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vel {
namespace {

volatile sig_atomic_t gSignalled = 0;
bool gCaught = false;
int gWake[2] = {-1, -1};

void onHangUp(int) {
  const int saved = errno;
  gSignalled = 1;
  if (gWake[1] >= 0) {
    const char c = 1;
    ssize_t w = ::write(gWake[1], &c, 1);
    (void)w;
  }
  errno = saved;
}

}  // namespace

void catchHangUpSignal() {
  if (gCaught) return;
  gCaught = true;
  if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
  struct sigaction sa = {};
  sa.sa_handler = onHangUp;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a poll that is asleep when the signal comes returns.
  ::sigaction(SIGHUP, &sa, nullptr);
}

bool hangUpSignalCaught() { return gCaught; }

bool hangUpSignalled() { return gSignalled != 0; }

int hangUpWakeFd() { return gWake[0]; }

}  // namespace vel
