// The PCBoard 14 and 12 caller records, field by field.
#include "menu/dropfiles/pcboard_record.h"

#include <string>

#include "common/byte_codec.h"
#include "common/failure.h"
#include "common/mbf.h"
#include "common/number_text.h"

namespace vel {
namespace {

void putText(PcbRecord& r, size_t at, size_t width, std::string_view text) {
  encodeText(r.data() + at, width, text);
}

void putInt(PcbRecord& r, size_t at, double v) {
  if (v < -32768 || v > 32767) raiseFailure(kOverflow);
  encodeInt16(r.data() + at, static_cast<int>(v));
}

void putReal(PcbRecord& r, size_t at, float v) {
  if (!encodeMbfSingle(r.data() + at, v)) raiseFailure(kOverflow);
}

std::string startHourMinute(const CallerInfo& c) { return c.menuStartTime.substr(0, 5); }

}  // namespace

PcbRecord encodePcb14Record(const CallerInfo& c, const LineSpeed& speed) {
  PcbRecord r{};
  putText(r, 0, 11, "-1 0 0 0N 0");
  putText(r, 11, 2, c.graphicsMode == 0 ? "NA" : "YA");
  putText(r, 13, 10, connectText(speed.speedText, c.comNumber));
  putInt(r, 23, 2);
  putText(r, 25, 27, c.firstName);
  putReal(r, 52, speed.entrySeconds);
  putText(r, 56, 5, startHourMinute(c));
  putInt(r, 61, roundHalfEven(c.minutesRemaining));
  putInt(r, 63, 0);
  r[65] = 1;
  putText(r, 66, 10, "0000100001");
  putInt(r, 76, 0);
  putInt(r, 78, 0);
  putText(r, 80, 4, "");
  putText(r, 84, 25, c.firstName + " " + c.lastName);
  putInt(r, 109, 60);
  r[111] = 1;
  putText(r, 112, 9, "00:00 0 0");
  putReal(r, 121, 0);
  putText(r, 125, 1, plainNumber(c.comNumber));
  putText(r, 126, 2, "");
  return r;
}

PcbRecord encodePcb12Record(const CallerInfo& c, const LineSpeed& speed) {
  PcbRecord r{};
  putText(r, 0, 10, "-1 0 0 0 0");
  putText(r, 10, 4, speed.speedText);
  putText(r, 14, 27, c.firstName + " " + c.lastName);
  putText(r, 41, 15, c.firstName);
  putText(r, 56, 2, c.graphicsMode == 0 ? " 0" : "-1");
  putText(r, 58, 12, "");
  putInt(r, 70, 2);
  putReal(r, 72, speed.entrySeconds);
  putReal(r, 76, c.minutesRemaining * 60.0f);
  putReal(r, 80, speed.entrySeconds);
  putText(r, 84, 5, startHourMinute(c));
  putInt(r, 89, 1);
  putInt(r, 91, 0);
  putReal(r, 93, 0);
  putText(r, 97, 21, "");
  putText(r, 118, 1, "0");
  putInt(r, 119, 0);
  putText(r, 121, 7, "     0A");
  return r;
}

}  // namespace vel
