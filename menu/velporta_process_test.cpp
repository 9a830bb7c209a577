// VELPORTA as a whole process: the local caller on a pseudo-terminal, the
// remote caller on a second one named by VEL_COM1, a hang-up, a local console
// that is not a terminal, closed standard descriptors, a local screen whose
// reader has gone, a full disk, and nodes racing for one locked door.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::blanks;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::crlf;
using testing::Pty;
using testing::Stdio;

const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

// Node n of a doors directory: three doors, the second open 08:00 to 17:00.
void writeNode(const testing::TempDir& dir, int n, const std::string& comPort, int minutes,
               int nodeCount = 2) {
  const std::string t = std::to_string(n);
  dir.write("VELNODE" + t + ".DEF", testing::nodeConfigText("C:\\RBBS\\MESSAGES", nodeCount));
  dir.write("DORINFO" + t + ".DEF", testing::doorInfoText(comPort, 50, minutes));
  auto doors = testing::numberedDoors(3);
  doors[0].description = testing::makeDoor(10, "ARENA OF DEATH").description;
  doors[0].lockDoor = "Y";
  doors[1].startTime = "08:00";
  doors[1].endTime = "17:00";
  testing::writeDoors(dir, "VELLIST" + t + ".DEF", doors);
}

// The menu page of node 1 as the caller sees it, 55 minutes left.
const std::string kMenuPage = testing::velmoraFrame(testing::kStatusLeft55) +
                              "                 1  ARENA OF DEATH                   \r\n"
                              "                 2  DOOR 2                           \r\n"
                              "                 3  DOOR 3                           \r\n"
                              "\r\n"
                              "                " + kLastPrompt;

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Waits until the program on the terminal has switched it to single keys.
bool inKeyMode(const Pty& tty) {
  for (int i = 0; i < 500; ++i) {
    struct termios t;
    if (::tcgetattr(tty.master(), &t) == 0 && !(t.c_lflag & ICANON)) return true;
    ::usleep(10000);
  }
  return false;
}

// VELPORTA 1 for a remote caller on the serial line (COM1), the local screen
// a file (screen.out) and no local keyboard; clockAt as in ChildOptions.
ChildOptions remoteRun(const testing::TempDir& dir, const std::string& clockAt = {}) {
  return {.argv = {VELPORTA_PATH, "1"},
          .dir = dir.path(),
          .input = Stdio::kNull,
          .outputFile = dir.file("screen.out"),
          .serialLine = true,
          .clockAt = clockAt};
}

TEST(VelportaProcess, LocalCallerOnTheTerminal) {
  testing::TempDir dir;
  writeNode(dir, 1, "COM0", 60);
  ChildProcess child({.argv = {VELPORTA_PATH, "1"},
                      .dir = dir.path(),
                      .input = Stdio::kTerminal,
                      .output = Stdio::kTerminal,
                      .clockAt = "1990-01-15 21:00:00"});
  Pty& tty = *child.terminal();
  ASSERT_TRUE(tty.waitFor("Press <ENTER> to continue:")) << tty.output();
  ASSERT_TRUE(inKeyMode(tty));
  tty.type("\r");
  ASSERT_TRUE(tty.waitFor(kLastPrompt)) << tty.output();
  // The door open only in the daytime refuses, and the menu comes again.
  tty.clearOutput();
  tty.type("2\r");
  // The refusal is on the screen while its pause of 2 to 3 seconds lasts.
  EXPECT_TRUE(tty.waitFor("please try then.\r\n", 1500)) << tty.output();
  ASSERT_TRUE(tty.waitFor(kLastPrompt)) << tty.output();
  tty.type("E\r");
  ASSERT_TRUE(child.waitExit());

  const auto lines = testing::linesOf(tty.output());
  EXPECT_TRUE(contains(lines, "That door is only available from 08:00 to 17:00 please try then.")) << tty.output();
  for (const std::string& line : testing::linesOf(kMenuPage)) {
    if (line.empty() || line == "\f" || line.find("Enter Selection") != std::string::npos) continue;
    EXPECT_TRUE(contains(lines, line) || tty.output().find(line + "\r\n") != std::string::npos) << line;
  }
  // The terminal is in line mode again.
  struct termios t;
  ASSERT_EQ(::tcgetattr(tty.master(), &t), 0);
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
  EXPECT_EQ(dir.read("VELNODE1.USR"),
            crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 50 ",
                  "THE VELMORA'S LAIR", "JAMES", "SYSOP"}));
  EXPECT_EQ(dir.read("VELLATCH"), blanks(33));
  EXPECT_FALSE(dir.exists("RCTTY1.BAT"));
}

TEST(VelportaProcess, RemoteCallerOnTheLine) {
  testing::TempDir dir;
  writeNode(dir, 1, "COM1", 60);
  ChildProcess child(remoteRun(dir, "1990-01-15 21:00:00"));
  Pty& line = *child.line();
  ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
  // The caller sees the frame and the doors, and the menu after a refusal.
  EXPECT_EQ(line.output(), kMenuPage);
  line.type("2\r");
  ASSERT_TRUE(line.waitFor("please try then.\r\n" + kMenuPage)) << line.output();
  line.type("E\r");
  ASSERT_TRUE(line.waitFor("E\r")) << line.output();  // the echo after the prompt
  ASSERT_TRUE(child.waitExit());
  EXPECT_EQ(line.output(), kMenuPage + "2\r" + "\r\n\r\n" +
                               "That door is only available from 08:00 to 17:00 please try then.\r\n" +
                               kMenuPage + "E\r");
  // The local screen (not a terminal) shows what the caller saw.
  const std::string local = dir.read("screen.out");
  EXPECT_EQ(local, line.output() + "\f\r\n");
  EXPECT_FALSE(dir.exists("RCTTY1.BAT"));
}

TEST(VelportaProcess, HangUpWhileTheMenuWaits) {
  testing::TempDir dir;
  writeNode(dir, 1, "COM1", 60);
  ChildProcess child(remoteRun(dir));
  Pty& line = *child.line();
  ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
  line.type("3");
  ASSERT_TRUE(line.waitFor("3"));  // the echo after the prompt
  line.closeSlave();  // only the program holds the line now
  line.hangUp();
  ASSERT_TRUE(child.waitExit());
  const std::string local = dir.read("screen.out");
  const std::string end = kLastPrompt + "3CARRIER DROPPED!\r\n\f\r\n";
  ASSERT_GE(local.size(), end.size()) << local;
  EXPECT_EQ(local.substr(local.size() - end.size()), end);
  EXPECT_FALSE(dir.exists("RCTTY1.BAT"));
}

// SIGHUP is the carrier's loss: from the host runner, whose node line is the
// program's controlling terminal, and from a local caller's terminal that
// hangs up. Either way the run stops as for a dropped carrier: the message,
// exit 0, no door batch, the node's lock record free, the resume file kept.
TEST(VelportaProcess, HangUpSignalIsTheCarriersLoss) {
  for (const bool remote : {true, false}) {
    SCOPED_TRACE(remote ? "SIGHUP to a remote caller's menu" : "a local caller's terminal hangs up");
    testing::TempDir dir;
    writeNode(dir, 1, remote ? "COM1" : "COM0", 60);
    dir.write("VELLATCH", "ARENA OF DEATH" + blanks(19));
    std::unique_ptr<ChildProcess> child;
    if (remote) {
      child = std::make_unique<ChildProcess>(remoteRun(dir));
      ASSERT_TRUE(child->line()->waitFor(kLastPrompt)) << child->line()->output();
      ::kill(child->pid(), SIGHUP);  // the line itself stays up
    } else {
      child = std::make_unique<ChildProcess>(ChildOptions{.argv = {VELPORTA_PATH, "1"},
                                                          .dir = dir.path(),
                                                          .input = Stdio::kTerminal,
                                                          .output = Stdio::kTerminal});
      Pty& tty = *child->terminal();
      ASSERT_TRUE(tty.waitFor("Press <ENTER> to continue:")) << tty.output();
      ASSERT_TRUE(inKeyMode(tty));
      tty.type("\r");
      ASSERT_TRUE(tty.waitFor(kLastPrompt)) << tty.output();
      tty.hangUp();
    }
    ASSERT_TRUE(child->waitExit());
    EXPECT_EQ(child->termSignal(), 0);
    EXPECT_EQ(child->exitStatus(), 0);
    if (remote) {
      const std::string local = dir.read("screen.out");
      const std::string end = kLastPrompt + "CARRIER DROPPED!\r\n\f\r\n";
      ASSERT_GE(local.size(), end.size()) << local;
      EXPECT_EQ(local.substr(local.size() - end.size()), end);
    }
    EXPECT_FALSE(dir.exists("RCTTY1.BAT"));
    EXPECT_EQ(dir.read("VELLATCH"), blanks(33));
    EXPECT_TRUE(dir.exists("VELNODE1.USR"));
  }
}

TEST(VelportaProcess, ConsoleThatIsNotATerminalWaitsWithoutSpinning) {
  struct Case {
    const char* what;
    const char* comPort;
    const char* typed;  // nullptr: standard input is /dev/null
  } cases[] = {
      {"remote caller, no local keyboard", "COM1", nullptr},
      {"local caller, no local keyboard", "COM0", nullptr},
      {"local caller, keys from a pipe that then ends", "COM0", "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    writeNode(dir, 1, c.comPort, 6);  // the caller's time ends at 21:01
    ChildOptions options = remoteRun(dir, "1990-01-15 21:00:56");
    if (c.typed) options.input = Stdio::kPipe;
    ChildProcess child(options);
    if (c.typed) {
      child.type(c.typed);
      child.closeInput();
    }
    ASSERT_TRUE(child.waitExit(20000));
    const std::string local = dir.read("screen.out");
    const std::string end = "TIME EXPIRED!\r\n\f\r\n";
    ASSERT_GE(local.size(), end.size()) << local;
    EXPECT_EQ(local.substr(local.size() - end.size()), end);
    // About four seconds of waiting; a loop that spun would use them all.
    EXPECT_LT(child.processorSeconds(), 1.0);
  }
}

// VELPORTA 1 for a remote caller on the serial line at 21:00 on 01-15-1990,
// standard input and output on /dev/null unless the test says otherwise.
ChildOptions remoteVisit(const testing::TempDir& dir) {
  return {.argv = {VELPORTA_PATH, "1"},
          .dir = dir.path(),
          .input = Stdio::kNull,
          .output = Stdio::kNull,
          .serialLine = true,
          .clockAt = "1990-01-15 21:00:00"};
}

// A closed standard descriptor is /dev/null to the program: no file it opens
// becomes its screen or keyboard.
TEST(VelportaProcess, ClosedStandardDescriptors) {
  const std::vector<int> closings[] = {{1}, {0}, {2}, {0, 1, 2}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE(closed.size() == 3 ? 3 : closed[0]);
    testing::TempDir dir;
    writeNode(dir, 1, "COM1", 60);
    const std::string doors = dir.read("VELLIST1.DEF");
    ChildOptions options = remoteVisit(dir);
    options.closed = closed;
    options.clockAt.clear();  // the menu page is the same at any time of day
    ChildProcess child(options);
    Pty& line = *child.line();
    ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
    line.type("E\r");
    ASSERT_TRUE(line.waitFor("E\r")) << line.output();
    ASSERT_TRUE(child.waitExit());
    EXPECT_EQ(line.output(), kMenuPage + "E\r");
    EXPECT_EQ(dir.read("VELLIST1.DEF"), doors);
    EXPECT_EQ(child.exitStatus(), 0);
  }
}

// A local screen whose reader has gone is written no more; the caller on
// the line goes on to the end of the visit.
TEST(VelportaProcess, LocalScreenPipeWhoseReaderHasGone) {
  testing::TempDir dir, scratch;
  writeNode(dir, 1, "COM1", 60);
  ChildOptions options = remoteVisit(dir);
  options.output = Stdio::kPipe;
  options.errorFile = scratch.file("err.txt");
  ChildProcess child(options);
  // The local screen's reader takes the first lines and goes away.
  ASSERT_TRUE(child.waitFor("\r\n"));
  child.closeOutput();
  Pty& line = *child.line();
  ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
  line.type("2\r");
  ASSERT_TRUE(line.waitFor("please try then.\r\n" + kMenuPage)) << line.output();
  line.type("E\r");
  ASSERT_TRUE(line.waitFor("E\r")) << line.output();
  ASSERT_TRUE(child.waitExit());
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(scratch.read("err.txt"), "");
}

// The disk fills up at the door log: the failure report stands on the local
// screen, standard error names the file, the status is 1, and no RCTTY1.BAT
// is left to start the door.
TEST(VelportaProcess, DiskFullAtTheDoorLogLeavesNoDoorBatch) {
  testing::TempDir dir;
  writeNode(dir, 1, "COM1", 60);
  auto doors = testing::numberedDoors(3);
  doors[0].bbsType = "PCB14 ";
  testing::writeDoors(dir, "VELLIST1.DEF", doors);
  const std::string log(8192, 'L');  // the log is already as long as files may grow
  dir.write("VELJRNL1", log);
  ChildOptions options = remoteVisit(dir);
  options.fileSizeLimit = 8192;
  options.outputFile = dir.file("screen.out");
  options.errorFile = dir.file("err.txt");
  ChildProcess child(options);
  Pty& line = *child.line();
  ASSERT_TRUE(line.waitFor(kLastPrompt)) << line.output();
  line.type("1\r");
  ASSERT_TRUE(child.waitExit());
  EXPECT_EQ(child.exitStatus(), 1);
  EXPECT_EQ(dir.read("err.txt"), "VELPORTA: VELJRNL1: disk full (File too large)\n");
  const std::string local = dir.read("screen.out");
  const std::string end = "Entering DOOR 1" + blanks(27) + "\r\nERROR:  61  IN LINE:  0 \r\n\f\r\n";
  ASSERT_GE(local.size(), end.size()) << local;
  EXPECT_EQ(local.substr(local.size() - end.size()), end);
  EXPECT_FALSE(dir.exists("RCTTY1.BAT"));
  EXPECT_EQ(dir.read("VELJRNL1"), log);
  EXPECT_TRUE(dir.exists("PCBOARD1.SYS"));
}

TEST(VelportaProcess, NodesRacingForOneLockedDoor) {
  constexpr int kNodes = 12;
  testing::TempDir dir;
  std::vector<std::unique_ptr<ChildProcess>> nodes;
  for (int n = 1; n <= kNodes; ++n) {
    writeNode(dir, n, "COM0", 60, kNodes);
    nodes.push_back(std::make_unique<ChildProcess>(
        ChildOptions{.argv = {VELPORTA_PATH, std::to_string(n)},
                     .dir = dir.path(),
                     .input = Stdio::kPipe,
                     .outputFile = dir.file("screen" + std::to_string(n) + ".out")}));
  }
  for (int n = 1; n <= kNodes; ++n)
    ASSERT_TRUE(testing::waitForFileText(dir.file("screen" + std::to_string(n) + ".out"),
                                         "Press <ENTER> to continue:"));
  // Every caller picks door 1 at the same moment; the callers turned away
  // then leave.
  for (auto& node : nodes) node->type("\r1\rE\r");
  for (auto& node : nodes) node->closeInput();
  for (auto& node : nodes) ASSERT_TRUE(node->waitExit(30000));

  const std::string latch = dir.read("VELLATCH");
  ASSERT_EQ(latch.size(), 33u * kNodes);
  int winner = 0;
  for (int n = 1; n <= kNodes; ++n) {
    const std::string record = latch.substr(33 * (n - 1), 33);
    if (record == blanks(33)) continue;
    EXPECT_EQ(record, "ARENA OF DEATH" + blanks(19));
    EXPECT_EQ(winner, 0) << "nodes " << winner << " and " << n << " both hold the door";
    winner = n;
  }
  ASSERT_NE(winner, 0);
  const std::string refusal =
      "         Sorry, node  " + std::to_string(winner) + " is using that door now.  Try back later.";
  for (int n = 1; n <= kNodes; ++n) {
    const auto lines = testing::linesOf(dir.read("screen" + std::to_string(n) + ".out"));
    EXPECT_EQ(contains(lines, refusal), n != winner) << "node " << n;
  }
}

}  // namespace
}  // namespace vel
