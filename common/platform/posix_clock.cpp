// The system's local time (TZ holds); pauses sleep in the kernel.
#include "common/platform/posix_clock.h"

#include <poll.h>
#include <time.h>

#include <cstdio>

namespace vel {

static struct tm localNow() {
  time_t t = ::time(nullptr);
  struct tm tm;
  ::localtime_r(&t, &tm);
  return tm;
}

std::string PosixClock::dateText() {
  struct tm tm = localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  return buf;
}

std::string PosixClock::timeText() {
  struct tm tm = localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void PosixClock::sleepMs(int ms) { ::poll(nullptr, 0, ms); }

}  // namespace vel
