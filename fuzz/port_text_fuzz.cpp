// Fuzz target: any port text, however long its numbers, is either taken
// apart into settings in range or refused with a Status; nothing is thrown.
#include <cstdint>
#include <string_view>

#include "common/platform/serial_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vel::ComSpec settings;
  const vel::Status s = vel::parseComSpec(text, &settings);
  if (s.ok()) {
    if (settings.port < 1 || settings.speed < 0) __builtin_trap();
    if (settings.dataBits < 5 || settings.dataBits > 8 || (settings.stopBits != 1 && settings.stopBits != 2)) __builtin_trap();
  } else if (s.code() != vel::kBadFileName) {
    __builtin_trap();
  }
  return 0;
}
