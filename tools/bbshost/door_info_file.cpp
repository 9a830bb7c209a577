// DORINFO<n>.DEF as the host writes it.
#include "tools/bbshost/door_info_file.h"


#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {

std::string cleanCallerText(std::string_view text, size_t width) {
  std::string out;
  for (char c : text)
    if (!isControlByte(c)) out += c;
  out = trim(out);
  if (out.size() > width) out.resize(width);
  return trimRight(out);
}

std::string cleanName(std::string_view text) {
  // A name reaches batch lines (a QUICK door's RCTTY<n>.BAT), where a
  // percent sign would stand for one of the batch's own arguments.
  std::string kept;
  for (char c : text)
    if (c != '%') kept += c;
  return upperCase(cleanCallerText(kept, kNameWidth));
}

std::string doorInfoFileName(int node) { return "DORINFO" + std::to_string(node) + ".DEF"; }

Status writeDoorInfoFile(FileSystem& fs, int node, const std::string& comPort,
                         const CallerDetails& caller) {
  const std::string lines[] = {
      cleanCallerText(caller.bbsName, kBbsNameWidth),
      cleanName(caller.sysopFirstName),
      cleanName(caller.sysopLastName),
      comPort,
      std::to_string(caller.baud) + " BAUD,N,8,1",
      printedNumber(0),
      cleanName(caller.firstName),
      cleanName(caller.lastName),
      cleanCallerText(caller.city, kCityWidth),
      printedNumber(caller.ansi ? 1 : 0),
      printedNumber(static_cast<float>(caller.securityLevel)),
      printedNumber(static_cast<float>(caller.minutesLeft)),
  };
  // Whole or not at all: a full disk leaves the last visit's file, never an
  // empty one that the next visit would fail on.
  return replaceTextFile(fs, doorInfoFileName(node), {std::begin(lines), std::end(lines)});
}

}  // namespace vel
