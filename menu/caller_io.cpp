// Caller terminal I/O of the door menu.
#include "menu/caller_io.h"

#include "common/clock_text.h"
#include "common/number_text.h"

namespace vel {
namespace {

// How long a wait for the caller's next key sleeps before it looks at the
// clock and the carrier again.
constexpr int kIdleWaitMs = 250;

std::string spaces(long n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

}  // namespace

void setNodeFileNames(RunContext* run, const std::string& nodeText) {
  run->nodeText = nodeText;
  run->nodeConfigFile = nodeConfigFileName(nodeText);
  run->resumeFile = "VELNODE" + nodeText + ".USR";
  run->doorInfoFile = "DORINFO" + nodeText + ".DEF";
  run->doorBatchFile = "RCTTY" + nodeText + ".BAT";
  run->doorMenuFile = doorMenuFileName(nodeText);
  run->pcbSysFile = "PCBOARD" + nodeText + ".SYS";
  run->pcbDatFile = "PCBOARD" + nodeText + ".DAT";
  run->journalFile = "VELJRNL" + nodeText;
}

void printLocalLine(MenuRun& m, std::string_view text) { writeLine(m.platform.console, text); }

void printLocalText(MenuRun& m, std::string_view text) { m.platform.console.write(text); }

void printLine(MenuRun& m, std::string_view text) {
  printLocalLine(m, text);
  if (m.remote()) {
    checkCarrier(m);
    std::string out(text);
    out += "\r\n";
    check(m.platform.line.write(out));
  }
}

void printText(MenuRun& m, std::string_view text) {
  printLocalText(m, text);
  if (m.remote()) {
    checkCarrier(m);
    check(m.platform.line.write(text));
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
  if (!m.remote()) return;
  if (m.platform.line.readModemStatus() > 127) return;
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
    if (got) {
      if (key == '\b') {
        printText(m, "\b");
        printText(m, " \b");
        if (!m.inputLine.empty()) m.inputLine.pop_back();
      } else if (key == '\r' || m.inputLine.size() < kMaxInputLine) {
        // A flood of bytes from the line cannot grow the line without bound:
        // past the limit only Enter and Backspace are taken.
        printText(m, std::string_view(&key, 1));
        m.inputLine.push_back(key);
      }
    } else {
      // Nothing waiting: a remote caller who has hung up is noticed here
      // rather than at the end of the caller's time.
      checkCarrier(m);
      p.waiter.waitForInput(kIdleWaitMs);
    }
    checkTime(m);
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

void endProgram(MenuRun& m) {
  m.doorMenu.close();
  m.platform.line.close();
  if (m.run.portsChosen) {
    uint8_t mcr = m.platform.line.readModemControl();
    m.platform.line.writeModemControl(static_cast<uint8_t>(mcr | kDtrBit));
  }
  clearScreen(m.platform.console);
  m.platform.console.flush();
  throw EndOfRun{};
}

}  // namespace vel
