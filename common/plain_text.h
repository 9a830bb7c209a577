// The blanks around a text and the case of its letters: the one family of
// trims and upper-casing the programs use on names, fields and typed lines.
#ifndef VEL_COMMON_PLAIN_TEXT_H
#define VEL_COMMON_PLAIN_TEXT_H

#include <string>
#include <string_view>

namespace vel {

// The part of a text without its trailing blanks (only ' ' counts as a
// blank), and without its leading blanks, as views into it.
inline std::string_view trimRightView(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

inline std::string_view trimLeftView(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

// Text without its trailing blanks.
inline std::string trimRight(std::string_view s) { return std::string(trimRightView(s)); }

// Text without its leading blanks.
inline std::string trimLeft(std::string_view s) { return std::string(trimLeftView(s)); }

// Text without its leading and trailing blanks, as a view into it.
inline std::string_view trimView(std::string_view s) { return trimLeftView(trimRightView(s)); }

// Text without its leading and trailing blanks.
inline std::string trim(std::string_view s) { return std::string(trimView(s)); }

// Letters a-z to A-Z, nothing else changed (bytes past 127 stay as they are,
// whatever the locale).
inline std::string upperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// A control byte of caller text: the codes below 32, DEL, and the 8-bit
// controls 128 to 159 (0x9B is a one-byte ESC [ to a terminal), which are
// never passed on raw to a file, a batch line or the sysop's screen.
inline bool isControlByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127 || (u >= 128 && u <= 159);
}

}  // namespace vel

#endif  // VEL_COMMON_PLAIN_TEXT_H
