// The clock: the local date and time of day as the programs read them.
#ifndef VEL_COMMON_PLATFORM_CLOCK_H
#define VEL_COMMON_PLATFORM_CLOCK_H

#include <string>

namespace vel {

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date as "MM-DD-YYYY".
  virtual std::string dateText() = 0;
  // The time of day as "HH:MM:SS".
  virtual std::string timeText() = 0;
  // Sleeps in the kernel for about ms milliseconds (a fake clock moves on).
  virtual void sleepMs(int ms) = 0;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_CLOCK_H
