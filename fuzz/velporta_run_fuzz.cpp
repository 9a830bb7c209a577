// Fuzz target: a whole VELPORTA run in memory over a node's damaged files
// (node configuration, door information file, door menu file, VELACCS, a
// user-name file, USERSTAT) and whatever the remote caller sends. The run
// ends (a failure report, the caller's E, a hang-up, a door) and never
// changes the files it only reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/testing/fakes.h"
#include "fuzz/fuzz_input.h"
#include "menu/run_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = vel::fuzzing::splitParts(data, size, 8);
  vel::fuzzing::FuzzPlatform fp;
  const char* names[] = {"VELNODE1.DEF", "DORINFO1.DEF", "VELLIST1.DEF", "VELACCS",
                         "NAMES.LST",    "C:\\RBBS\\USERSTAT"};
  for (int i = 0; i < 6; ++i)
    if (!parts[i].empty() || i < 3) fp.files.put(names[i], parts[i]);
  fp.line.incoming = parts[6];
  fp.line.dropCarrierWhenDone = true;
  fp.keyboard.type(parts[7]);
  vel::Platform p = fp.platform();
  try {
    vel::runMenu(p, {"1"});
  } catch (const vel::testing::ScriptExhausted&) {
    // The fakes' scripts ran out while the run was still waiting for input.
  }
  for (int i : {0, 2, 3, 4, 5}) {
    const std::string* now = fp.files.find(names[i]);
    if (parts[i].empty() && i >= 3) continue;
    if (!now || *now != parts[i]) __builtin_trap();
  }
  return 0;
}
