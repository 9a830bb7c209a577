#include "common/clock_text.h"

#include <gtest/gtest.h>

#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(ClockText, DayNumbersAreConsecutiveAcrossMonthYearAndLeapDay) {
  struct Case {
    const char* a;
    const char* b;
  } consecutive[] = {
      {"01-31-1990", "02-01-1990"}, {"12-31-1990", "01-01-1991"}, {"02-28-1992", "02-29-1992"},
      {"02-29-1992", "03-01-1992"}, {"02-28-1900", "03-01-1900"}, {"02-28-2000", "02-29-2000"},
      {"12-31-2026", "01-01-2027"},
  };
  for (const auto& c : consecutive) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(dayNumber(c.b) - dayNumber(c.a), 1);
  }
  EXPECT_EQ(dayNumber("01-01-1900"), 0);
  EXPECT_EQ(dayNumber("01-01-1991") - dayNumber("01-01-1990"), 365);
}

TEST(ClockText, MinuteAndSecondOfDay) {
  EXPECT_EQ(minuteOfDay("23:50:59"), 1430);
  EXPECT_EQ(minuteOfDay("00:00:00"), 0);
  EXPECT_EQ(minuteOfDay("13:45:30"), 825);
  EXPECT_EQ(secondOfDay("13:45:30"), 49530);
}

TEST(ClockText, PauseWaitsByTheClockAndEndsAcrossMidnight) {
  testing::FakeClock clock("01-15-1990", "21:00:00");
  pauseSeconds(clock, 3);
  EXPECT_EQ(clock.timeText(), "21:00:03");
  clock.set("01-15-1990", "23:59:58");
  pauseSeconds(clock, 3);
  EXPECT_EQ(clock.timeText(), "00:00:01");
  EXPECT_EQ(clock.dateText(), "01-16-1990");
}

TEST(FakeClock, DatesRollOver) {
  testing::FakeClock clock("12-31-1990", "23:59:59");
  clock.advanceSeconds(1);
  EXPECT_EQ(clock.dateText(), "01-01-1991");
  EXPECT_EQ(clock.timeText(), "00:00:00");
  clock.set("02-28-1992", "12:00:00");
  clock.advanceSeconds(86400);
  EXPECT_EQ(clock.dateText(), "02-29-1992");
}

}  // namespace
}  // namespace vel
