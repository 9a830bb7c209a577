// Input splitting and the fuzz platform.
#include "fuzz/fuzz_input.h"

namespace vel::fuzzing {

std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t n) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < n) {
    const size_t at = in.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(in.substr(0, at));
    in.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(in);
  parts.resize(n);
  return parts;
}

FuzzPlatform::FuzzPlatform() {
  keyboard.patience = 200;
  line.patience = 200;
}

}  // namespace vel::fuzzing
