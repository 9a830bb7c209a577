// A parent BBS's drop file, read for its caller.
#include "tools/bbshost/parent_drop_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/plain_text.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {
namespace {

std::vector<std::string> fileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// A whole number with blanks about it (" 50 ", as some hosts print them).
bool numberIn(const std::string& text, long* value) {
  const std::string t = trim(text);
  const char* begin = t.data();
  if (!t.empty() && t[0] == '+') ++begin;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), *value);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

long clamped(long v, long low, long high) { return v < low ? low : v > high ? high : v; }

// The leading number of a rate ("38400 BAUD,N,8,1", "38400"); 0 unless it is
// one a line can run at.
long rateIn(const std::string& text) {
  const std::string t = trim(text);
  long v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v >= 300 && v <= 115200 ? v : 0;
}

// The caller's name from a real name and an alias, each maybe blank; a full
// name split at its first blank.
void takeName(const std::string& realName, const std::string& alias, ParentCaller* caller) {
  const std::string name = trim(cleanCallerText(realName, 255)).empty() ? alias : realName;
  const std::string text = trim(cleanCallerText(name, 255));
  const size_t blank = text.find(' ');
  caller->firstName = cleanName(text.substr(0, blank));
  caller->lastName = blank == std::string::npos ? "" : cleanName(text.substr(blank + 1));
}

class Reader {
 public:
  Reader(std::string kind, std::vector<std::string> lines) : kind_(std::move(kind)), lines_(std::move(lines)) {}

  bool hasLines(size_t count, std::string* error) const {
    if (lines_.size() >= count) return true;
    *error = "a " + kind_ + " has at least " + std::to_string(count) + " lines, this one " +
             std::to_string(lines_.size());
    return false;
  }
  // Line n, counted from 1; "" past the end.
  std::string line(size_t n) const { return n <= lines_.size() ? lines_[n - 1] : std::string(); }
  bool number(size_t n, const char* what, long low, long high, long* value, std::string* error) const {
    if (numberIn(line(n), value)) {
      *value = clamped(*value, low, high);
      return true;
    }
    *error = "line " + std::to_string(n) + " of the " + kind_ + " (" + what + ") is not a number: \"" +
             cleanCallerText(line(n), 40) + "\"";
    return false;
  }

 private:
  std::string kind_;
  std::vector<std::string> lines_;
};

// Security level and minutes left, as every kind gives them.
bool takeAccount(const Reader& r, size_t securityLine, size_t minutesLine, ParentCaller* caller,
                 std::string* error) {
  long security = 0, minutes = 0;
  if (!r.number(securityLine, "security level", -32768, 32767, &security, error) ||
      !r.number(minutesLine, "minutes left", 0, 32767, &minutes, error))
    return false;
  caller->securityLevel = static_cast<int>(security);
  caller->minutesLeft = static_cast<int>(minutes);
  return true;
}

// DOOR32.SYS: comm type (0 local, 1 serial, 2 telnet), handle, rate, BBS,
// user record, real name, alias, level, minutes left, emulation (0 ASCII,
// 1 ANSI, 2 AVATAR, 3 RIP, 4 all), node.
bool readDoor32(const Reader& r, ParentCaller* caller, std::string* error) {
  long comm = 0, handle = -1, emulation = 0, node = 0;
  if (!r.hasLines(11, error) || !r.number(1, "comm type", 0, 2, &comm, error) ||
      !r.number(2, "handle", -1, 1L << 30, &handle, error) || !takeAccount(r, 8, 9, caller, error) ||
      !r.number(10, "emulation", 0, 4, &emulation, error) || !r.number(11, "node", 0, 999, &node, error))
    return false;
  takeName(r.line(6), r.line(7), caller);
  caller->baud = rateIn(r.line(3));
  caller->ansi = emulation != 0;
  caller->node = static_cast<int>(node);
  caller->socket = comm == 2 && handle >= 0 ? static_cast<int>(handle) : -1;
  return true;
}

// DOOR.SYS: line 2 the rate, 4 the node, 10 the name, 11 where the caller
// calls from, 15 the level, 18 seconds and 19 minutes left, 20 "GR" for
// ANSI, 36 the alias.
bool readDoorSys(const Reader& r, ParentCaller* caller, std::string* error) {
  long node = 0, seconds = 0;
  if (!r.hasLines(20, error) || !r.number(4, "node", 0, 999, &node, error) ||
      !takeAccount(r, 15, 19, caller, error) || !r.number(18, "seconds left", 0, 32767L * 60, &seconds, error))
    return false;
  // Parents round one or the other: the caller keeps the larger.
  caller->minutesLeft = std::max(caller->minutesLeft, static_cast<int>(seconds / 60));
  takeName(r.line(10), r.line(36), caller);
  caller->city = cleanCallerText(r.line(11), kCityWidth);
  caller->baud = rateIn(r.line(2));
  caller->ansi = upperCase(trim(r.line(20))) == "GR";
  caller->node = static_cast<int>(node);
  return true;
}

// DORINFO<n>.DEF: line 5 the rate, 7 and 8 the first and last name, 9 the
// city, 10 graphics (0 none), 11 the level, 12 minutes left.
// Its name tells no node for sure: many parents write DORINFO1.DEF on every
// node, others the node in hexadecimal.
bool readDorInfo(const Reader& r, ParentCaller* caller, std::string* error) {
  long graphics = 0;
  if (!r.hasLines(12, error) || !r.number(10, "graphics", 0, 9, &graphics, error) ||
      !takeAccount(r, 11, 12, caller, error))
    return false;
  // Some hosts give a one-word name (an alias) on line 7 alone, or the
  // alias on both lines.
  const std::string first = trim(r.line(7)), last = trim(r.line(8));
  takeName(upperCase(first) == upperCase(last) ? first : first + " " + last, "", caller);
  caller->city = cleanCallerText(r.line(9), kCityWidth);
  caller->baud = rateIn(r.line(5));
  caller->ansi = graphics != 0;
  return true;
}

}  // namespace

bool readParentDropFile(std::string_view fileName, std::string_view bytes, ParentCaller* caller,
                        std::string* error) {
  *caller = ParentCaller();
  const std::string name = upperCase(std::string(fileName));
  bool ok = false;
  if (name == "DOOR32.SYS") {
    ok = readDoor32(Reader("DOOR32.SYS", fileLines(bytes)), caller, error);
  } else if (name == "DOOR.SYS") {
    ok = readDoorSys(Reader("DOOR.SYS", fileLines(bytes)), caller, error);
  } else if (name.rfind("DORINFO", 0) == 0 && name.size() >= 11 && name.substr(name.size() - 4) == ".DEF") {
    ok = readDorInfo(Reader(name, fileLines(bytes)), caller, error);
  } else {
    *error = "not a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF";
    return false;
  }
  if (ok && caller->firstName.empty()) {
    *error = "the file names no caller";
    return false;
  }
  return ok;
}

}  // namespace vel
