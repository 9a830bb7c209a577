// Fuzz target: the line settings built from a door information file's baud
// line, and any port text, either parse into a port the serial line can take
// or are refused with a bad file name; none throws or overflows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/platform/serial_line.h"
#include "menu/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vel::ComSpec spec;
  vel::Status s = vel::parseComSpec(text, &spec);
  if (!s.ok() && s.code() != vel::kBadFileName) __builtin_trap();
  if (s.ok() && (spec.port < 1 || spec.speed < 0 || spec.dataBits < 5 || spec.dataBits > 8 ||
                 (spec.stopBits != 1 && spec.stopBits != 2)))
    __builtin_trap();

  // The same bytes as line 5 of a door information file ("2400 BAUD,N,8,1").
  std::string settings;
  try {
    if (!vel::buildLineSettings(text, &settings)) return 0;
  } catch (const vel::ProgramFailure& f) {
    if (f.status.code() != vel::kIllegalFunctionCall) __builtin_trap();
    return 0;
  }
  s = vel::parseComSpec("COM1:" + settings, &spec);
  if (!s.ok() && s.code() != vel::kBadFileName) __builtin_trap();
  return 0;
}
