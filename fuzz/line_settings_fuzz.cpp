// Fuzz target: the line settings built from a door information file's baud
// line ("2400 BAUD,N,8,1" gives "2400,N,8,1"), whatever the line holds: built
// or refused with an illegal function call, and what is built is a port text
// the serial line takes or refuses as a bad file name. Nothing is thrown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/platform/serial_line.h"
#include "menu/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string baudLine(reinterpret_cast<const char*>(data), size);
  std::string settings;
  const vel::Status built = vel::buildLineSettings(baudLine, &settings);
  if (!built.ok()) {
    if (built.code() != vel::kIllegalFunctionCall) __builtin_trap();
    return 0;
  }
  if (settings.empty()) return 0;  // no blank: the run ends quietly
  vel::ComSpec port;
  const vel::Status s = vel::parseComSpec("COM1:" + settings, &port);
  if (!s.ok() && s.code() != vel::kBadFileName) __builtin_trap();
  return 0;
}
