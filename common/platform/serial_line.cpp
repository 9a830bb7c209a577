// "COMn:speed,parity,data,stop" parsing.
#include "common/platform/serial_line.h"

#include <charconv>
#include <string>

namespace vel {
namespace {

// The whole of digits as a number of type T; false when it is empty, holds
// anything but the digits 0-9, or does not fit T.
template <class T>
bool wholeNumber(std::string_view digits, T* value) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
  return err == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

Status parseComSpec(std::string_view text, ComSpec* portSpec) {
  const Status bad = Status::failure(kBadFileName, std::string(text));
  if (text.size() < 4 || (text.substr(0, 3) != "COM" && text.substr(0, 3) != "com")) return bad;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return bad;
  ComSpec cs;
  if (!wholeNumber(text.substr(3, colon - 3), &cs.port) || cs.port < 1) return bad;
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
  if (!wholeNumber(std::string_view(parts[0]), &cs.speed)) return bad;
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
