// The hang-up signal: SIGHUP taken as the loss of the caller's line instead
// of a reason to die, for a program whose line is its controlling terminal.
#ifndef VEL_COMMON_PLATFORM_POSIX_HANG_UP_H
#define VEL_COMMON_PLATFORM_POSIX_HANG_UP_H

namespace vel {

// From now on SIGHUP only marks the hang-up and wakes the waits; the program
// ends through its own carrier check. Safe to call more than once.
void catchHangUpSignal();

// Whether catchHangUpSignal has been called (the terminal's restore then
// leaves SIGHUP alone).
bool hangUpSignalCaught();

// True once SIGHUP has arrived after catchHangUpSignal.
bool hangUpSignalled();

// A descriptor that polls readable once SIGHUP has arrived; -1 before
// catchHangUpSignal.
int hangUpWakeFd();

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_HANG_UP_H
