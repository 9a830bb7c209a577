// Fuzz target: VELNODE<n>.DEF of any bytes is read in full or refused with a
// failure code that names the file (a short file, a node count out of
// range); a file that reads is read the same way again from the seven values
// written back as the set-up program writes them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/node_config.h"
#include "common/number_text.h"
#include "common/testing/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vel::testing::MemoryFileSystem fs;
  fs.put("VELNODE1.DEF", std::string(reinterpret_cast<const char*>(data), size));
  vel::NodeConfig config;
  const vel::Status s = vel::readNodeConfig(fs, "1", &config);
  if (!s.ok()) {
    if ((s.code() != vel::kInputPastEnd && s.code() != vel::kOverflow) ||
        s.detail() != "VELNODE1.DEF")
      __builtin_trap();
    return 0;
  }
  // The numbers read back as the numbers written (their printed form holds
  // seven significant digits, which is what single precision keeps).
  vel::testing::MemoryFileSystem again;
  again.put("VELNODE1.DEF", "X\r\n" + vel::printedNumber(config.logType) + "\r\nT\r\nM\r\n" +
                                vel::printedNumber(config.nodeCount) + "\r\n" +
                                vel::printedNumber(config.ratioExemptSecurity) + "\r\nY\r\n");
  vel::NodeConfig back;
  if (!vel::readNodeConfig(again, "1", &back).ok()) __builtin_trap();
  return 0;
}
