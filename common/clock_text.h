// Day and minute counts from the clock's date and time texts, and the shared
// pause.
#ifndef VEL_COMMON_CLOCK_TEXT_H
#define VEL_COMMON_CLOCK_TEXT_H

#include <string>
#include <string_view>

#include "common/platform/clock.h"

namespace vel {

// Days since 01-01-1900 (day 0) for "MM-DD-YYYY": consecutive calendar dates
// differ by exactly 1 across month and year ends, leap days included.
long dayNumber(std::string_view date);

// hours * 60 + minutes of "HH:MM:SS" (fields at fixed positions; seconds ignored).
int minuteOfDay(std::string_view clock);

// minuteOfDay * 60 + seconds.
long secondOfDay(std::string_view clock);

// Waits n seconds by the clock, read in whole seconds, in one sleep to the
// end (a sleep of n seconds from a reading at or before the true time); also
// ends after n seconds when midnight falls inside. Watches neither keys,
// carrier nor time limit.
void pauseSeconds(Clock& clock, int n);

}  // namespace vel

#endif  // VEL_COMMON_CLOCK_TEXT_H
