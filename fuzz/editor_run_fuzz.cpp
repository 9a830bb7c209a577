// Fuzz target: a whole VELEDIT session in memory over a damaged door menu
// file (any length, any bytes) and any keys the sysop presses: listing,
// adding, deleting, editing and sorting doors end in the menu again, the
// failure report or the end of the input, never in a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/testing/fakes.h"
#include "editor/run_editor.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: VELLIST1.DEF (absent when empty), the keys. In the keys, bytes 1
  // to 4 stand for F1, Up, Down and a key without a character.
  const auto parts = vel::fuzzing::splitParts(data, size, 2);
  vel::fuzzing::FuzzPlatform fp;
  if (!parts[0].empty()) fp.files.put("VELLIST1.DEF", parts[0]);
  std::string typed;
  for (char c : parts[1]) {
    if (c >= 1 && c <= 4) {
      fp.keyboard.type(typed);
      typed.clear();
      if (c == 1) fp.keyboard.f1();
      if (c == 2) fp.keyboard.up();
      if (c == 3) fp.keyboard.down();
      if (c == 4) fp.keyboard.other();
    } else {
      typed += c;
    }
  }
  fp.keyboard.type(typed);
  vel::Platform p = fp.platform();
  try {
    const int result = vel::runEditor(p, {});
    if (result != 0 && result != 1) __builtin_trap();
  } catch (const vel::testing::ScriptExhausted&) {
    // The keys ran out while the editor was still waiting for one.
  }
  return 0;
}
