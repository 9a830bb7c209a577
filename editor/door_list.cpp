// The door list pager of VELEDIT.
#include "editor/door_list.h"

#include <cstdio>

#include "common/clock_text.h"
#include "common/number_text.h"

namespace vel {
namespace {

void pageHeader(EditorRun& e) {
  Console& c = e.platform.console;
  clearScreen(c);
  writeLine(c, "LIST DOORS FOR THIS NODE");
  writeLine(c, "------------------------");
  writeLine(c, "");
}

// An empty line, the prompt, and the trimmed line typed behind it.
std::string prompt(EditorRun& e, const char* text) {
  writeLine(e.platform.console, "");
  e.platform.console.write(text);
  e.platform.console.write(" ");
  return readTrimmedLine(e);
}

bool choose(EditorRun& e, const std::string& typed) {
  const int64_t n = chosenDoor(typed, e.doorCount);
  if (n == 0) return false;
  check(e.doorMenu.readDoor(n, &e.recordBuffer));
  e.currentDoor = n;
  return true;
}

}  // namespace

std::string shownText(std::string_view stored, size_t width) {
  std::string shown;
  for (char ch : stored) {
    const unsigned char c = static_cast<unsigned char>(ch);
    std::string visible(1, ch);
    if (c < 32 || c == 127) visible = {'^', static_cast<char>(c ^ 0x40)};
    else if (c >= 128 && c < 160) visible = {'M', '-', '^', static_cast<char>((c - 128) ^ 0x40)};
    if (shown.size() + visible.size() > width) break;
    shown += visible;
  }
  shown.resize(width, ' ');
  return shown;
}

std::string doorListLine(int64_t n, const std::string& description) {
  char number[24];
  // Four digits do not fit the three columns: the number then stands behind
  // a percent sign, as a too-wide formatted number always has.
  if (n > 999) std::snprintf(number, sizeof number, "%%%lld", static_cast<long long>(n));
  else std::snprintf(number, sizeof number, "%3lld", static_cast<long long>(n));
  return "(" + std::string(number) + ")  " + shownText(description, description.size());
}

int64_t chosenDoor(const std::string& typed, int64_t doorCount) {
  // The typed number is a single-precision value, as every number here is.
  const float value = static_cast<float>(numericValue(typed));
  if (!(value > 0) || value > static_cast<float>(doorCount)) return 0;
  // A value above 0 and at most one half rounds to 0 and names no door.
  return static_cast<int64_t>(roundHalfEven(value));
}

bool listDoors(EditorRun& e, bool allowChoice) {
  Console& c = e.platform.console;
  if (e.doorCount == 0) {
    writeLine(c, "");
    writeLine(c, "There are no doors for this node yet.");
    c.flush();
    pauseSeconds(e.platform.clock, 3);
    return false;
  }
  pageHeader(e);
  int onPage = 0;
  for (int64_t n = 1; n <= e.doorCount; ++n) {
    // Records are read one at a time as they are listed; nothing is cached.
    check(e.doorMenu.readDoor(n, &e.recordBuffer));
    e.currentDoor = n;
    writeLine(c, doorListLine(n, e.recordBuffer.description));
    if (++onPage < kDoorsPerPage || n == e.doorCount) continue;
    if (allowChoice) {
      if (choose(e, prompt(e, "Enter selection or press <RETURN> for more:"))) return true;
    } else {
      prompt(e, "Press <RETURN> for more:");
    }
    pageHeader(e);
    onPage = 0;
  }
  if (allowChoice) return choose(e, prompt(e, "Enter selection or press <RETURN> for none:"));
  prompt(e, "Press <RETURN>:");
  e.currentDoor = 0;
  return false;
}

}  // namespace vel
