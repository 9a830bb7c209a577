// Fuzz target: VELUPGRD over a previous-release door menu file and node
// configuration of any bytes. The door menu file afterwards is either the
// old one untouched or the whole conversion (every slot converted), never a
// part of it; the node configuration is the old one or its seven lines.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/door_menu_file.h"
#include "fuzz/fuzz_input.h"
#include "upgrade/previous_door.h"
#include "upgrade/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: VELLIST1.DEF, VELNODE1.DEF, the answer to the shell question.
  const auto parts = vel::fuzzing::splitParts(data, size, 3);
  const std::string& oldDoors = parts[0];
  vel::fuzzing::FuzzPlatform fp;
  fp.files.put("VELLIST1.DEF", oldDoors);
  fp.files.put("VELNODE1.DEF", parts[1]);
  fp.keyboard.type("Y\r1\r" + parts[2] + "\r");
  vel::Platform p = fp.platform();
  const int result = vel::runUpgrade(p, {});

  std::string converted;
  const int64_t slots = vel::previousSlotCount(oldDoors.size());
  for (int64_t n = 0; n < slots; ++n) {
    const size_t at = static_cast<size_t>(n) * vel::kPreviousSlotSize;
    const size_t len = std::min<size_t>(vel::kPreviousSlotSize, oldDoors.size() - at);
    const auto record = vel::convertPreviousDoor(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(oldDoors.data()) + at, len));
    converted.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  const std::string* doors = fp.files.find("VELLIST1.DEF");
  if (!doors || (*doors != oldDoors && *doors != converted)) __builtin_trap();
  const std::string* config = fp.files.find("VELNODE1.DEF");
  if (!config) __builtin_trap();
  if (result == 0 && slots > 0) {
    if (*doors != converted || config->size() < 7 * 2) __builtin_trap();
  }
  if (result != 0 && *config != parts[1]) __builtin_trap();
  return 0;
}
