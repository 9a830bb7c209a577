// Caller terminal I/O of the door menu.
#include "menu/caller_io.h"

#include <algorithm>
#include <cmath>

#include "common/clock_text.h"
#include "common/number_text.h"

namespace vel {
namespace {

// The longest single sleep of a wait. The caller's time is counted by the
// local clock; a change of it (a clock set, a daylight-saving shift) is seen
// within this long.
constexpr long kLongestWaitMs = 10L * 60 * 1000;

std::string spaces(long n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

// Sends bytes to the caller's line. While the line takes no more (a caller
// who has stopped reading), the output waits in the same poll as every other
// wait, and the carrier and the caller's time are watched meanwhile.
void sendToLine(MenuRun& m, std::string_view bytes) {
  for (;;) {
    size_t sent = 0;
    check(m.platform.line.writeSome(bytes, &sent));
    bytes.remove_prefix(sent);
    if (bytes.empty()) return;
    m.platform.waiter.waitForLineRoom(msUntilTimeUp(m));
    checkCarrier(m);
    checkTime(m);
  }
}

// The local screen's echo of a typed key: a control character other than
// the Enter and Backspace the input handles is shown as ^ and a letter (ESC as
// ^[, DEL as ^?), an 8-bit control as M- and that (0x9B as M-^[), so that a
// caller's bytes cannot drive the sysop's terminal.
std::string localEcho(char key) {
  const unsigned char c = static_cast<unsigned char>(key);
  if ((c < 32 && key != '\r' && key != '\b') || c == 127)
    return std::string{'^', static_cast<char>(c ^ 0x40)};
  if (c >= 128 && c <= 159) return std::string{'M', '-', '^', static_cast<char>((c - 128) ^ 0x40)};
  return std::string(1, key);
}

}  // namespace

void printLocalLine(MenuRun& m, std::string_view text) { writeLine(m.platform.console, text); }

void printLocalText(MenuRun& m, std::string_view text) { m.platform.console.write(text); }

void printLine(MenuRun& m, std::string_view text) {
  printLocalLine(m, text);
  if (m.remote()) {
    checkCarrier(m);
    std::string out(text);
    out += "\r\n";
    sendToLine(m, out);
  }
}

void printText(MenuRun& m, std::string_view text) {
  printLocalText(m, text);
  if (m.remote()) {
    checkCarrier(m);
    sendToLine(m, text);
  }
}

void clearScreens(MenuRun& m) {
  printLine(m, "\f");
  m.platform.console.clearTerminal();
}

void openLine(MenuRun& m) {
  if (!m.remote()) return;
  m.platform.line.writeModemControl(0);
  check(m.platform.line.open(m.caller.comPort + ":" + m.caller.lineSettings));
}

void checkCarrier(MenuRun& m) {
  // A local caller's terminal that hangs up (SIGHUP) is that caller's
  // carrier: the run ends the same way, never with files half written.
  if (!m.remote() && !m.platform.keyboard.hungUp()) return;
  if (m.remote() && m.platform.line.readModemStatus() > 127) return;
  stopWithMessage(m, "CARRIER DROPPED!");
}

void checkTime(MenuRun& m) {
  const float today = static_cast<float>(dayNumber(m.platform.clock.dateText()));
  const float now = static_cast<float>(minuteOfDay(m.platform.clock.timeText()));
  CallerInfo& c = m.caller;
  c.minutesRemaining = c.endMinute - now;
  if (today < c.endDay) c.minutesRemaining += 1440;
  if (today > c.endDay || (today == c.endDay && now >= c.endMinute))
    stopWithMessage(m, "TIME EXPIRED!");
}

int msUntilTimeUp(MenuRun& m) {
  const double today = dayNumber(m.platform.clock.dateText());
  const double second = static_cast<double>(secondOfDay(m.platform.clock.timeText()));
  const double endDay = m.caller.endDay;
  const double endMinute = m.caller.endMinute;
  if (!std::isfinite(endDay) || !std::isfinite(endMinute)) return static_cast<int>(kLongestWaitMs);
  // checkTime stops the caller at the first whole minute of endDay at or past
  // endMinute, or on the first day after endDay, whichever comes first.
  double day = endDay;
  double minute = std::clamp(std::ceil(endMinute), 0.0, 1440.0);
  if (endDay != std::floor(endDay)) {
    day = std::floor(endDay) + 1;
    minute = 0;
  }
  // The clock reads whole seconds, at or before the true time: a sleep of
  // this long ends at or just after that minute begins.
  const double ms = ((day - today) * 86400 + minute * 60 - second) * 1000;
  if (ms <= 0) return 0;
  return static_cast<int>(std::min(ms, static_cast<double>(kLongestWaitMs)));
}

void readLine(MenuRun& m) {
  m.inputLine.clear();
  Platform& p = m.platform;
  char key = 0;
  while (key != '\r') {
    key = 0;
    bool got = false;
    if (auto k = p.keyboard.readKey()) {
      if (k->ch != 0) {
        key = k->ch;
        got = true;
      }
    }
    if (!got && m.remote() && p.line.byteWaiting()) {
      checkCarrier(m);
      int b = p.line.readByte();
      if (b >= 0) {
        key = static_cast<char>(b);
        got = true;
      }
    }
    // A line end of CR LF or CR NUL (as telnet clients send) is one Enter:
    // what follows the CR is dropped instead of starting the next answer.
    const bool tailOfLineEnd = got && m.lastKeyWasCr && (key == '\n' || key == '\0');
    if (got) m.lastKeyWasCr = key == '\r';
    if (tailOfLineEnd) {
      // Nothing to echo or keep.
    } else if (got) {
      if (key == '\b') {
        printText(m, "\b");
        printText(m, " \b");
        if (!m.inputLine.empty()) m.inputLine.pop_back();
      } else if (key == '\r' || m.inputLine.size() < kMaxInputLine) {
        // A flood of bytes from the line cannot grow the line without bound:
        // past the limit only Enter and Backspace are taken.
        echoKey(m, key);
        m.inputLine.push_back(key);
      }
    } else {
      // Nothing waiting: sleep until a key, a byte or a hang-up comes, or the
      // minute at which the caller's time runs out. A remote caller who has
      // hung up is noticed here rather than at the end of the caller's time.
      checkCarrier(m);
      p.waiter.waitForInput(msUntilTimeUp(m));
    }
    checkTime(m);
  }
}

void echoKey(MenuRun& m, char key) {
  printLocalText(m, localEcho(key));
  if (m.remote()) {
    checkCarrier(m);
    sendToLine(m, std::string_view(&key, 1));
  }
}

void askSelection(MenuRun& m, std::string_view prompt) {
  printText(m, prompt);
  checkTime(m);
  readLine(m);
  if (!m.inputLine.empty() && (m.inputLine[0] == 'E' || m.inputLine[0] == 'e')) endProgram(m);
  m.selection = static_cast<float>(numericValue(m.inputLine));
}

void pauseSeconds(MenuRun& m, int n) {
  m.platform.console.flush();
  pauseSeconds(m.platform.clock, n);
}

std::string statusLine(const MenuRun& m) {
  const std::string left = "= SEC LVL:" + numberText(m.caller.securityLevel);
  const std::string right = "TIME LEFT:" + numberText(m.caller.minutesRemaining) + " =";
  const std::string& title = m.config.doorsTitle;
  const long t = 79 - static_cast<long>(title.size());
  const long h = t >= 0 ? t / 2 : -((-t + 1) / 2);
  return left + spaces(h - static_cast<long>(left.size())) + title +
         spaces(t - h - static_cast<long>(right.size())) + right;
}

void drawBanner(MenuRun& m) {
  clearScreens(m);
  const std::string rule(79, '=');
  printLine(m, rule);
  printLine(m, "=" + spaces(31) + "VELPORTA  V4.0" + spaces(32) + "=");
  const std::string& name = m.caller.bbsName;
  long t = 77 - static_cast<long>(name.size());
  if (t < 0) t = 0;
  const long l = t / 2;
  printLine(m, "=" + spaces(l) + name + spaces(t - l) + "=");
  printLine(m, statusLine(m));
  printLine(m, rule);
  printLine(m, "");
}

void stopWithMessage(MenuRun& m, std::string_view text) {
  printLocalLine(m, text);
  endProgram(m);
}

void closeRun(MenuRun& m) {
  m.doorMenu.close();
  m.platform.line.close();
  if (m.run.portsChosen) {
    uint8_t mcr = m.platform.line.readModemControl();
    m.platform.line.writeModemControl(static_cast<uint8_t>(mcr | kDtrBit));
  }
  clearScreen(m.platform.console);
  m.platform.console.flush();
}

void endProgram(MenuRun& m) {
  closeRun(m);
  throw EndOfRun{};
}

}  // namespace vel
