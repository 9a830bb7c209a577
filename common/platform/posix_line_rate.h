// Line rates that termios has no constant for (14400, 28800, 33600): set
// exactly through the kernel's arbitrary-rate interface where the device
// takes it.
#ifndef VEL_COMMON_PLATFORM_POSIX_LINE_RATE_H
#define VEL_COMMON_PLATFORM_POSIX_LINE_RATE_H

namespace vel {

// Sets both directions of fd's line to rate bits per second exactly; false
// when the device or the kernel does not take an arbitrary rate (the rate
// set before stays).
bool setExactLineRate(int fd, long rate);

// The output rate of fd's line in bits per second, as the kernel keeps it;
// -1 when it cannot be read.
long lineRate(int fd);

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_LINE_RATE_H
