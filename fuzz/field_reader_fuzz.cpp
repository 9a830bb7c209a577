// Fuzz target: the field rule reader on any bytes must end (past end of file)
// without reading out of bounds, whatever mix of fields is asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/field_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pattern = data[0];
  vel::FieldReader r(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::string text;
  float number;
  for (size_t i = 0; i <= size + 1; ++i) {
    vel::Status s;
    switch ((pattern >> (i % 4 * 2)) & 3) {
      case 0: s = r.readText(&text); break;
      case 1: s = r.readNumber(&number); break;
      default: s = r.readLine(&text); break;
    }
    if (!s.ok()) return 0;
  }
  __builtin_trap();  // every call consumes input, so the text must have ended
}
