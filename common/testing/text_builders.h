// Builders of the literal bytes tests expect: lines ended by CR LF, runs of
// blanks, bytes written as hex literals, fields filled to a width, typed
// answers, and the lines of a screen taken apart again.
#ifndef VEL_COMMON_TESTING_TEXT_BUILDERS_H
#define VEL_COMMON_TESTING_TEXT_BUILDERS_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vel::testing {

// Each line followed by CR LF: crlf({"A", "B"}) is "A\r\nB\r\n"; crlf({}) is "".
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The parts one after another with nothing between them (records of a file).
inline std::string concat(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// n blanks.
inline std::string blanks(size_t n) { return std::string(n, ' '); }

// text cut to width characters, or filled with blanks to width.
inline std::string padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Bytes given as numbers 0 to 255, as text to join with other text:
// bytes({0x02, 0x00}) is the two bytes 02 00.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int b : values) out.push_back(static_cast<char>(b));
  return out;
}

// The bytes of text as a vector, to compare with an encoded record.
inline std::vector<uint8_t> byteVector(std::string_view text) { return {text.begin(), text.end()}; }

// Each answer followed by end: "\r" as the Enter key sends it, "\n" as a
// line of a pipe ends.
inline std::string typedLines(const std::vector<std::string>& answers, const std::string& end = "\r") {
  std::string out;
  for (const std::string& a : answers) out += a + end;
  return out;
}

// The lines of text split at each CR LF; what follows the last CR LF is the
// last line (empty when the text ends with CR LF).
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      return lines;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
}

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_TEXT_BUILDERS_H
