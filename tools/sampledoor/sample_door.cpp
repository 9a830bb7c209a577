// The sample door.
#include "tools/sampledoor/sample_door.h"

#include <algorithm>
#include <cstdio>

#include "common/clock_text.h"

namespace vel {
namespace {

// Seconds on one scale across midnight.
long long secondsNow(Clock& clock) {
  return dayNumber(clock.dateText()) * 86400LL + secondOfDay(clock.timeText());
}

}  // namespace

const char kSampleDoorUsage[] =
    "usage: sampledoor DROPFILE\n"
    "A small door for trying a node: reads DROPFILE (DORINFO<n>.DEF,\n"
    "PCBOARD<n>.SYS with PCBOARD<n>.DAT, CALINFO<n>.BBS, DOOR<n>.SYS or\n"
    "DOOR32<n>.SYS, the kind told by the name), greets the caller on the port\n"
    "it names (COMn through VEL_COMn; COM1 for a DOOR32 remote caller)\n"
    "or on the local screen for a local caller, and ends at a key, at the loss\n"
    "of the carrier or when the caller's time is up. See README.md.\n";

std::string doorGreeting(const DoorCaller& caller) {
  const std::string name = caller.ansi ? "\x1b[1;33m" + caller.name + "\x1b[0m" : caller.name;
  return "\r\nWelcome to the sample door, " + name + "!\r\n" + "You have " +
         std::to_string(caller.minutesLeft) + " minutes left; ANSI graphics " +
         (caller.ansi ? "on" : "off") + ".\r\n" + "Press any key to go back.\r\n";
}

int runSampleDoor(Platform& platform, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fputs(kSampleDoorUsage, stderr);
    return 2;
  }
  DoorCaller caller;
  Status s = readDropFile(platform.files, args[0], &caller);
  if (s.ok() && caller.comNumber > 0)
    s = platform.line.open("COM" + std::to_string(caller.comNumber) + ":9600,N,8,1");
  if (!s.ok()) {
    std::fprintf(stderr, "sampledoor: %s\n", s.platformMessage().c_str());
    return 1;
  }
  const bool remote = caller.comNumber > 0;
  const std::string greeting = doorGreeting(caller);
  platform.console.write(remote ? "Sample door: " + caller.name + " on COM" +
                                      std::to_string(caller.comNumber) + "\r\n"
                                : greeting);
  if (remote) s = sendOnLine(platform, greeting);

  const long long end = secondsNow(platform.clock) + 60LL * std::max(caller.minutesLeft, 0);
  for (;;) {
    if (remote) {
      if (!(platform.line.readModemStatus() & kCarrierDetectBit)) break;
      if (platform.line.byteWaiting()) {
        platform.line.readByte();
        sendOnLine(platform, "\r\nBack to the doors.\r\n");
        break;
      }
    } else if (platform.keyboard.readKey()) {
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
