// "COMn:speed,parity,data,stop" parsing.
#include "common/platform/serial_line.h"

#include <string>

namespace vel {

Status parseComSpec(std::string_view text, ComSpec* portSpec) {
  const Status bad = Status::failure(kBadFileName, std::string(text));
  if (text.size() < 4 || (text.substr(0, 3) != "COM" && text.substr(0, 3) != "com")) return bad;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 3) return bad;
  ComSpec cs;
  for (size_t i = 3; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return bad;
    cs.port = cs.port * 10 + (text[i] - '0');
  }
  if (cs.port < 1) return bad;
  std::string_view rest = text.substr(colon + 1);
  std::string parts[4];
  int n = 0;
  for (char c : rest) {
    if (c == ',') {
      if (++n > 3) return bad;
    } else if (c != ' ') {
      parts[n].push_back(c);
    }
  }
  if (parts[0].empty()) return bad;
  for (char c : parts[0])
    if (c < '0' || c > '9') return bad;
  cs.speed = std::stol(parts[0]);
  if (!parts[1].empty()) {
    char p = static_cast<char>(parts[1][0] & ~0x20);
    if (parts[1].size() != 1 || std::string_view("NEOSM").find(p) == std::string_view::npos) return bad;
    cs.parity = p;
  }
  if (!parts[2].empty()) {
    if (parts[2].size() != 1 || parts[2][0] < '5' || parts[2][0] > '8') return bad;
    cs.dataBits = parts[2][0] - '0';
  }
  if (!parts[3].empty()) {
    if (parts[3] != "1" && parts[3] != "2") return bad;
    cs.stopBits = parts[3][0] - '0';
  }
  *portSpec = cs;
  return Status();
}

}  // namespace vel
