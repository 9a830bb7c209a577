// Writing CALINFO<n>.BBS.
#include "menu/dropfiles/calinfo.h"

#include <cmath>

#include "common/clock_text.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"
#include "menu/caller_io.h"
#include "menu/dropfiles/line_speed.h"

namespace vel {

std::string callInfoFileName(const std::string& nodeText) {
  return "CALINFO" + nodeText + ".BBS";
}

std::string baudCode(std::string_view speedText) {
  const std::string speed = trim(speedText);
  if (speed == "300") return "1";
  if (speed == "1200") return "2";
  if (speed == "9600") return "3";
  return "0";
}

std::string shortDate(std::string_view date) {
  std::string d(date);
  d.resize(10, ' ');
  return d.substr(0, 2) + "/" + d.substr(3, 2) + "/" + d.substr(8, 2);
}

std::string priorClock(std::string_view clock, float minutesRemaining) {
  // Taken around the clock face, so that even a caller with more than a day
  // left gets a time of day.
  float x = std::fmod(static_cast<float>(minuteOfDay(clock)) - minutesRemaining, 1440.0f);
  if (x < 0) x += 1440.0f;
  const float hours = std::floor(x / 60.0f);
  const float minutes = x - hours * 60.0f;
  return plainNumber(hours) + ":" + plainNumber(minutes);
}

std::string dataBits(std::string_view baudLine) {
  int commas = 0;
  for (size_t i = 3; i < baudLine.size(); ++i) {
    if (baudLine[i] != ',') continue;
    if (++commas == 2) return i + 1 < baudLine.size() ? std::string(1, baudLine[i + 1]) : "";
  }
  return "8";
}

void writeCallInfo(MenuRun& m, const std::string& doorType) {
  const CallerInfo& c = m.caller;
  const bool wc2 = doorType == "WC2";
  TextWriter f;
  check(f.create(m.platform.files, callInfoFileName(m.run.nodeText)));
  auto line = [&f](std::string_view text) { check(f.line(text)); };

  line(c.firstName + " " + c.lastName);
  const LineSpeed speed = lineSpeed(c);
  line(baudCode(speed.speedText));
  line(c.city);
  line(plainNumber(c.securityLevel));

  checkTime(m);
  line(plainNumber(c.minutesRemaining));
  line(c.graphicsMode == 0 ? "MONO" : "COLOR");
  line(kPasswordPlaceholder);
  line("1");

  const std::string now = m.platform.clock.timeText();
  const std::string today = m.platform.clock.dateText();
  checkTime(m);
  const std::string prior = priorClock(now, c.minutesRemaining);
  const std::string date = shortDate(today);

  line(plainNumber(c.minutesRemaining + 5));
  line(prior);
  line(wc2 ? prior + " " + date : prior);
  line("ABCD");
  for (int i = 0; i < 4; ++i) line("0");
  line("999-999-9999");
  line(date + " " + prior);
  line("NOVICE");
  line("N");
  line(date);
  line("1");
  line("24");
  line("1");
  line("0");
  line("0");
  line(dataBits(c.baudLine) + "  { Databits }");
  line(c.comPort == "COM0" ? "LOCAL" : "REMOTE");
  line(c.comPort);
  line("01/01/80");
  line(trimLeft(speed.speedText));
  line("FALSE");
  line("Normal Connection");
  if (wc2) {
    line(date + " " + now.substr(0, 5));
    line(m.run.nodeText);
    line("0");
  }
  check(f.close());
}

}  // namespace vel
