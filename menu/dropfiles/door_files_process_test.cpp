// Visits of a remote caller through the built VELPORTA that enter a DOORSY
// and a DOOR32 door: the caller on a pseudo-terminal named by VEL_COM1, the
// host runner's line descriptor in VEL_LINE_FD, and the drop file the door
// would read compared whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::crlf;

const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

// Node 1 for caller JOHN DOE of AUSTIN, TX on COM1 at 2400 without ANSI, 60
// minutes left: door 1 reads DOOR.SYS, door 2 DOOR32.SYS.
void writeNode(const testing::TempDir& dir) {
  dir.write("VELNODE1.DEF", testing::nodeConfigText());
  dir.write("DORINFO1.DEF", testing::doorInfoText("COM1", 50, 60));
  auto doors = testing::numberedDoors(2);
  doors[0].description = testing::makeDoor(10, "LEGEND OF THE RED KNIGHT").description;
  doors[0].bbsType = "DOORSY";
  doors[0].remoteBatFile = "KNIGHT.BAT  ";
  doors[1].description = testing::makeDoor(10, "NETWORK TRADE WARS").description;
  doors[1].bbsType = "DOOR32";
  doors[1].remoteBatFile = "TRADEWAR.BAT";
  testing::writeDoors(dir, "VELLIST1.DEF", doors);
}

// Runs VELPORTA 1 for the remote caller on the serial line (COM1) at 21:00 on
// 01-15-1990, with the extra environment; picks the door and waits for the
// run to end.
void enterDoor(const testing::TempDir& dir, const std::string& door,
               const std::vector<std::string>& env) {
  testing::ChildProcess child({.argv = {VELPORTA_PATH, "1"},
                               .dir = dir.path(),
                               .env = env,
                               .input = testing::Stdio::kNull,
                               .outputFile = dir.file("screen.out"),
                               .serialLine = true,
                               .clockAt = "1990-01-15 21:00:00"});
  testing::Pty& line = *child.line();
  ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
  line.type(door + "\r");
  ASSERT_TRUE(child.waitExit());
}

TEST(DoorFilesProcess, VisitEntersADoorSysDoor) {
  testing::TempDir dir;
  writeNode(dir);
  ASSERT_NO_FATAL_FAILURE(enterDoor(dir, "1", {}));
  EXPECT_EQ(dir.read("NODE1/DOOR.SYS"),
            crlf({"COM1:", "2400", "8", "1", "2400", "Y", "N", "Y", "Y", "JOHN DOE", "AUSTIN, TX",
                  "999-999-9999", "999-999-9999", "QUIXOTRY", "50", "0", "01/01/90", "3300", "55",
                  "NG", "24", "N", "", "0", "01/01/90", "0", "X", "0", "0", "0", "999999",
                  "01/01/90", "C:\\RBBS\\", "C:\\RBBS\\", "JAMES SYSOP", "JOHN DOE", "00:00", "N",
                  "N", "Y", "7", "0", "01/01/90", "21:00", "00:00", "9999", "0", "0", "0", "", "0",
                  "0"}));
  EXPECT_EQ(dir.read("RCTTY1.BAT"), "KNIGHT.BAT 1\r\nDOORS.BAT\r\n");
}

// The host runner's descriptor of the caller's line, inherited as a door
// would inherit it: a terminal line reaches a Linux door as its standard
// input and output (comm type 0, handle 0), a socket is handed on as a
// telnet line with its handle; numbers that name no descriptor are no line.
TEST(DoorFilesProcess, VisitEntersADoor32DoorWithTheHostRunnersLine) {
  testing::Pty held;
  const int terminal = ::dup(held.slave());
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  ASSERT_GT(terminal, 2);
  struct Case {
    std::string name;
    std::vector<std::string> env;
    std::string commType, handle;
  };
  const std::vector<Case> cases = {
      {"a terminal line", {"VEL_LINE_FD=" + std::to_string(terminal)}, "0", "0"},
      {"a socket", {"VEL_LINE_FD=" + std::to_string(sockets[0])}, "2", std::to_string(sockets[0])},
      {"not set", {}, "0", "0"},
      {"a descriptor that is not open", {"VEL_LINE_FD=900"}, "0", "0"},
      {"not a number", {"VEL_LINE_FD=COM1"}, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    writeNode(dir);
    ASSERT_NO_FATAL_FAILURE(enterDoor(dir, "2", c.env));
    EXPECT_EQ(dir.read("NODE1/DOOR32.SYS"),
              crlf({c.commType, c.handle, "2400", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50",
                    "55", "0", "1"}));
    EXPECT_EQ(dir.read("RCTTY1.BAT"), "TRADEWAR.BAT 1\r\nDOORS.BAT\r\n");
  }
  ::close(terminal);
  ::close(sockets[0]);
  ::close(sockets[1]);
}

}  // namespace
}  // namespace vel
