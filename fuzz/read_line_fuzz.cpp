// Fuzz target: the remote caller's bytes, whatever they are, read as typed
// lines: each line is what the bytes up to its CR give by the line rules
// (Backspace takes back one character, at most 255 are kept, the LF or NUL
// after a CR belongs to its line end), and when the bytes end and the carrier
// goes the run stops.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/clock_text.h"
#include "fuzz/fuzz_input.h"
#include "menu/caller_io.h"
#include "menu/menu_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vel::fuzzing::FuzzPlatform fp;
  fp.keyboard.patience = 1 << 30;  // the local keyboard stays quiet throughout
  fp.line.incoming = bytes;
  fp.line.dropCarrierWhenDone = true;
  fp.line.open("COM2:2400,N,8,1");
  vel::Platform p = fp.platform();
  vel::MenuRun m(p);
  m.caller.comPort = "COM2";
  m.caller.comNumber = 2;
  m.caller.endDay = static_cast<float>(vel::dayNumber("01-16-1990"));

  size_t at = 0;         // the bytes a line should have taken so far
  bool afterCr = false;  // the byte before was a CR
  try {
    for (;;) {
      vel::readLine(m);
      std::string expected;
      for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        const bool tail = afterCr && (c == '\n' || c == '\0');
        afterCr = c == '\r';
        if (tail) continue;  // CR LF and CR NUL are one Enter
        if (c == '\b') {
          if (!expected.empty()) expected.pop_back();
        } else if (c == '\r' || expected.size() < vel::kMaxInputLine) {
          expected.push_back(c);
        }
        if (c == '\r') {
          ++at;
          break;
        }
      }
      if (m.inputLine != expected) __builtin_trap();
    }
  } catch (const vel::EndOfRun&) {
    // Only once every byte was taken and the carrier went.
    if (!fp.line.incoming.empty()) __builtin_trap();
  }
  return 0;
}
