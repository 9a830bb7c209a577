// Fuzz target: the number text of every finite single-precision value is
// short and reads back within half a unit of its seventh digit; the numeric
// value of any text is defined.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4) {
    float v;
    std::memcpy(&v, data, 4);
    if (std::isnormal(v)) {  // a subnormal value has fewer digits of its own
      std::string t = vel::plainNumber(v);
      if (t.size() > 14) __builtin_trap();
      const double back = std::strtod(t.c_str(), nullptr);
      if (std::fabs(back - v) > 5.1e-7 * std::fabs(static_cast<double>(v))) __builtin_trap();
    }
  }
  (void)vel::numericValue(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
