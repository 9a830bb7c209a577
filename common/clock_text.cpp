// dayNumber, minuteOfDay, secondOfDay and pauseSeconds.
#include "common/clock_text.h"

namespace vel {
namespace {

int field(std::string_view text, size_t at) {
  int v = 0;
  for (size_t i = at; i < at + 2 && i < text.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i] - '0');
  return v;
}

// Days from 03-01-0000 in the proleptic Gregorian calendar.
long daysFromCivil(long y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

}  // namespace

long dayNumber(std::string_view date) {
  int month = field(date, 0), day = field(date, 3);
  long year = 0;
  for (size_t i = 6; i < 10 && i < date.size(); ++i)
    if (date[i] >= '0' && date[i] <= '9') year = year * 10 + (date[i] - '0');
  return daysFromCivil(year, month, day) - daysFromCivil(1900, 1, 1);
}

int minuteOfDay(std::string_view clock) { return field(clock, 0) * 60 + field(clock, 3); }

long secondOfDay(std::string_view clock) {
  return static_cast<long>(minuteOfDay(clock)) * 60 + field(clock, 6);
}

void pauseSeconds(Clock& clock, int n) {
  const long start = secondOfDay(clock.timeText());
  const long until = start + n;
  for (;;) {
    long now = secondOfDay(clock.timeText());
    // After midnight the clock reads less than at the start: count on from 86400.
    if (now < start) now += 86400;
    if (now >= until) return;
    // One sleep to the end; the clock reads whole seconds at or before the
    // true time, so this ends at or just after it.
    clock.sleepMs(static_cast<int>((until - now) * 1000));
  }
}

}  // namespace vel
