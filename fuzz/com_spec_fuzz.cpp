// Fuzz target: any port text, however long its numbers, is either taken
// apart into settings in range or refused with a Status; nothing is thrown.
#include <cstdint>
#include <string_view>

#include "common/platform/serial_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vel::ComSpec spec;
  const vel::Status s = vel::parseComSpec(text, &spec);
  if (s.ok()) {
    if (spec.port < 1 || spec.speed < 0) __builtin_trap();
    if (spec.dataBits < 5 || spec.dataBits > 8 || (spec.stopBits != 1 && spec.stopBits != 2)) __builtin_trap();
  } else if (s.code() != vel::kBadFileName) {
    __builtin_trap();
  }
  return 0;
}
