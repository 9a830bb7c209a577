// Clock over the C library's local time.
#ifndef VEL_COMMON_PLATFORM_POSIX_CLOCK_H
#define VEL_COMMON_PLATFORM_POSIX_CLOCK_H

#include "common/platform/clock.h"

namespace vel {

class PosixClock : public Clock {
 public:
  std::string dateText() override;
  std::string timeText() override;
  void sleepMs(int ms) override;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_CLOCK_H
