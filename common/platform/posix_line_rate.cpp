// Arbitrary line rates over the kernel's termios2 (BOTHER). This file alone
// includes the kernel's termios definitions, which clash with the C
// library's <termios.h>.
#include "common/platform/posix_line_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vel {

bool setExactLineRate(int fd, long rate) {
  struct termios2 t;
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = static_cast<speed_t>(rate);
  t.c_ospeed = static_cast<speed_t>(rate);
  if (::ioctl(fd, TCSETS2, &t) != 0) return false;
  return ::ioctl(fd, TCGETS2, &t) == 0 && t.c_ospeed == static_cast<speed_t>(rate);
}

long lineRate(int fd) {
  struct termios2 t;
  if (::ioctl(fd, TCGETS2, &t) != 0) return -1;
  return static_cast<long>(t.c_ospeed);
}

}  // namespace vel
