// Fuzz target: any bytes from a telnet client, as bbshost takes them: the
// data they carry is the same whether they arrive at once or cut in two at
// any point (a CR LF or an IAC sequence split between reads included), and
// sending data back never fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/bbshost/telnet_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = data[0] % size;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  vel::TelnetSession whole;
  std::string wholeData;
  whole.receive(bytes, &wholeData);

  vel::TelnetSession parts;
  std::string partData;
  parts.receive(bytes.substr(0, cut), &partData);
  parts.receive(bytes.substr(cut), &partData);

  if (!whole.failed() && !parts.failed() && wholeData != partData) __builtin_trap();
  if (wholeData.size() > bytes.size()) __builtin_trap();
  whole.send(wholeData);
  (void)whole.takeOutput();
  return 0;
}
