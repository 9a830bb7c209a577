// Connection speed and entry time of the drop files.
#include "menu/dropfiles/line_speed.h"

#include "common/clock_text.h"
#include "common/number_text.h"

namespace vel {

LineSpeed lineSpeed(const CallerInfo& caller) {
  LineSpeed s;
  const size_t comma = caller.lineSettings.find(',');
  const std::string speed =
      comma == std::string::npos ? std::string() : caller.lineSettings.substr(0, comma);
  s.speedText = (speed + "     ").substr(0, 5);
  s.entrySeconds = static_cast<float>(minuteOfDay(caller.menuStartTime)) * 60.0f;
  return s;
}

std::string speedNumber(const CallerInfo& caller) {
  const size_t comma = caller.lineSettings.find(',');
  if (comma == std::string::npos) return "0";
  return plainNumber(static_cast<float>(numericValue(caller.lineSettings.substr(0, comma))));
}

std::string connectText(const std::string& speedText, float comNumber) {
  return speedText + (comNumber != 0 ? speedText : std::string("LOCAL"));
}

}  // namespace vel
