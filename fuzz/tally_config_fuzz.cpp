// Fuzz target: VELTALLY's configuration files of any bytes (VELROSTR.DEF,
// VELTALLY.DAT, the callers list) and any count word: each is read or
// refused with a failure that names the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tally/tally_config.h"

namespace {

template <class F>
void refusedOrRead(F f, const char* name) {
  try {
    f();
  } catch (const vel::ProgramFailure& failure) {
    if (failure.status.ok() || failure.status.detail() != name) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = vel::fuzzing::splitParts(data, size, 4);
  vel::testing::MemoryFileSystem fs;
  fs.put("VELROSTR.DEF", parts[0]);
  fs.put("VELTALLY.DAT", parts[1]);
  fs.put("CALLERS.LST", parts[2]);
  refusedOrRead([&] { vel::readStatsConfig(fs); }, "VELROSTR.DEF");
  refusedOrRead([&] { vel::readKeywordTable(fs); }, "VELTALLY.DAT");
  vel::TallyCommand command;
  std::string error;
  if (!vel::parseTallyCommand({"CALLERS.LST", parts[3]}, &command, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (command.listFile != "CALLERS.LST" || command.count < 0) __builtin_trap();
  refusedOrRead([&] { vel::readCallersList(fs, command); }, "CALLERS.LST");
  return 0;
}
