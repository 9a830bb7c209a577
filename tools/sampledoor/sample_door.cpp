// The sample door.
#include "tools/sampledoor/sample_door.h"

#include <algorithm>

#include "common/clock_text.h"

namespace vel {
namespace {

// Seconds on one scale across midnight.
long long secondsNow(Clock& clock) {
  return dayNumber(clock.dateText()) * 86400LL + secondOfDay(clock.timeText());
}

}  // namespace

const ProgramInfo kSampleDoorInfo = {
    "sampledoor", "4.0", "sampledoor DROPFILE",
    "A small door for trying a node: greets the caller named in DROPFILE on the port\n"
    "it names (COM1 for a DOOR32 remote caller) or on the local screen for a local\n"
    "caller, and ends at a key, at the loss of the carrier or when the caller's time\n"
    "is up.",
    "  DROPFILE         DORINFO<n>.DEF, PCBOARD<n>.SYS with PCBOARD<n>.DAT,\n"
    "                   CALINFO<n>.BBS, DOOR<n>.SYS or DOOR32<n>.SYS, the kind told\n"
    "                   by the name (read)\n"
    "  COM<n>           the caller's line, the device VEL_COM<n> names (read and\n"
    "                   written)\n"};

std::string doorGreeting(const DoorCaller& caller) {
  const std::string name = caller.ansi ? "\x1b[1;33m" + caller.name + "\x1b[0m" : caller.name;
  return "\r\nWelcome to the sample door, " + name + "!\r\n" + "You have " +
         std::to_string(caller.minutesLeft) + " minutes left; ANSI graphics " +
         (caller.ansi ? "on" : "off") + ".\r\n" + "Press any key to go back.\r\n";
}

int runSampleDoor(Platform& platform, const std::vector<std::string>& args,
                  const ConsoleIsPort& consoleIsPort) {
  if (args.size() != 1) {
    platform.errors.writeLine(usageReminder(kSampleDoorInfo));
    return 2;
  }
  DoorCaller caller;
  Status s = readDropFile(platform.files, args[0], &caller);
  // A drop file that names no port leaves the door on its standard input
  // and output; the caller there is remote when they are the node's line.
  const bool remote = s.ok() && (caller.comNumber > 0 || consoleIsPort(1));
  // The caller's line reached on the port itself, or as the console.
  const bool onLine = caller.comNumber > 0 && !consoleIsPort(caller.comNumber);
  if (onLine) s = platform.line.open("COM" + std::to_string(caller.comNumber) + ":9600,N,8,1");
  if (!s.ok()) {
    platform.errors.writeLine(failureLine("sampledoor", s));
    return 1;
  }
  const std::string greeting = doorGreeting(caller);
  platform.console.write(onLine ? "Sample door: " + caller.name + " on COM" +
                                      std::to_string(caller.comNumber) + "\r\n"
                                : greeting);
  // On the local screen before the caller sees the door: a caller who hangs
  // up at once ends the door by SIGHUP, which would lose a line still held.
  platform.console.flush();
  if (onLine) s = sendOnLine(platform, greeting);

  const long long end = secondsNow(platform.clock) + 60LL * std::max(caller.minutesLeft, 0);
  for (;;) {
    if (onLine && !(platform.line.readModemStatus() & kCarrierDetectBit)) break;
    // A caller on the console who hangs up ends its input.
    if (remote && !onLine && platform.keyboard.inputEnded()) break;
    // The local keyboard is read for a remote caller too: the wait wakes for
    // it (a sysop's key, the end of an input that is not a terminal), and
    // what is left unread there would end every later wait at once.
    const bool key = platform.keyboard.readKey().has_value() ||
                     (onLine && platform.line.byteWaiting() && platform.line.readByte() >= 0);
    if (key) {
      if (onLine) sendOnLine(platform, "\r\nBack to the doors.\r\n");
      if (remote && !onLine) platform.console.write("\r\nBack to the doors.\r\n");
      break;
    }
    const long long left = end - secondsNow(platform.clock);
    if (left <= 0) break;
    platform.console.flush();
    platform.waiter.waitForInput(static_cast<int>(std::min<long long>(left * 1000, 1 << 30)));
  }
  platform.console.flush();
  platform.line.close();
  return 0;
}

}  // namespace vel
