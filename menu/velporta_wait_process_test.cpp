// VELPORTA's waits as a whole process: a hang-up at any prompt ends the run
// at once, a caller who stops reading is stopped when the time runs out, a
// local keyboard that hangs up costs nothing, and keys from the keyboard and
// the line are still answered.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::ChildProcess;
using testing::Pty;
using testing::Stdio;
using Clock = std::chrono::steady_clock;

const std::string kPagePrompt = "Enter Selection (or CR for more or 'E' to exit): ";
const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";
const std::string kAnsiQuestion = "Do you still wish to enter?";

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Node 1 of a doors directory for caller JOHN DOE (no ANSI graphics) with
// `minutes` from the host (the door area ends five minutes earlier): doors
// 1 to `doors`, door 3 for ANSI callers only.
std::string writeNode(const testing::TempDir& dir, const std::string& comPort, int minutes, int doors) {
  dir.write("VELNODE1.DEF", testing::nodeConfigText());
  dir.write("DORINFO1.DEF", testing::doorInfoText(comPort, 50, minutes));
  auto list = testing::numberedDoors(doors);
  list[2].ansiRequired = "Y";
  testing::writeDoors(dir, "VELLIST1.DEF", list);
  return dir.path();
}

// One VELPORTA run of node 1 started at moment: the caller's line on a
// pseudo-terminal, the local screen into screen.out, the local keyboard a
// pseudo-terminal outside the run's session (or /dev/null).
struct Node {
  Node(const std::string& comPort, int minutes, int doors, const std::string& moment,
       bool keyboard = false)
      : child({.argv = {VELPORTA_PATH, "1"},
               .dir = writeNode(dir, comPort, minutes, doors),
               .input = keyboard ? Stdio::kTerminal : Stdio::kNull,
               .outputFile = dir.file("screen.out"),
               .controllingTerminal = false,
               .serialLine = true,
               .clockAt = moment}) {}
  Pty& line() { return *child.line(); }
  Pty& keys() { return *child.terminal(); }
  std::string screen() const { return dir.read("screen.out"); }
  // The local screen from its last `tail` bytes on, to compare whole.
  std::string screenEnd(size_t tail) const {
    const std::string s = screen();
    return s.size() > tail ? s.substr(s.size() - tail) : s;
  }

  testing::TempDir dir;
  ChildProcess child;
};

// A caller who hangs up while the menu waits: at the page prompt, at the
// ANSI question, in the middle of a typed answer. The run ends at once (the
// bound here is generous; the wait wakes on the hang-up itself), with the
// stop message on the local screen only and no door batch.
TEST(VelportaWaits, HangUpEndsTheRunAtOnce) {
  struct Case {
    const char* where;
    std::string typed;    // at the page prompt
    std::string shown;    // on the line after it
    std::string screenEnd;
  } cases[] = {
      {"page prompt", "", "", kPagePrompt + "CARRIER DROPPED!\r\n\f\r\n"},
      {"ANSI question", "3\r", kAnsiQuestion, kAnsiQuestion + "CARRIER DROPPED!\r\n\f\r\n"},
      {"typed input", "12", "12", kPagePrompt + "12CARRIER DROPPED!\r\n\f\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Node node("COM1", 60, 30, "1990-01-15 21:00:00");
    ASSERT_TRUE(node.line().waitFor(kPagePrompt)) << node.line().output();
    node.line().type(c.typed);
    ASSERT_TRUE(node.line().waitFor(c.shown)) << node.line().output();
    const std::string before = c.screenEnd.substr(0, c.screenEnd.find("CARRIER"));
    ASSERT_TRUE(testing::waitForFileText(node.dir.file("screen.out"), before)) << node.screen();
    // Let the program settle into its wait before the hang-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    node.line().hangUp();
    ASSERT_TRUE(node.child.waitExit());
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(node.child.exitStatus(), 0);
    EXPECT_EQ(node.screenEnd(c.screenEnd.size()), c.screenEnd);
    EXPECT_EQ(node.line().output().find("CARRIER"), std::string::npos);
    EXPECT_FALSE(node.dir.exists("RCTTY1.BAT"));
  }
}

// A remote caller who stops reading while the menu relists again and again:
// the output waits with the caller's time running, and the run ends with
// "TIME EXPIRED!" at the minute the time is up (21:01 here: 6 minutes from
// the host, less five), not when the carrier goes.
TEST(VelportaWaits, CallerWhoStopsReadingIsStoppedWhenTheTimeRunsOut) {
  Node node("COM1", 6, 3, "1990-01-15 21:00:55");
  const auto start = Clock::now();
  ASSERT_TRUE(node.line().waitFor(kLastPrompt)) << node.line().output();
  // 400 relists are far more than the line holds; none of it is read.
  std::string relists;
  for (int i = 0; i < 400; ++i) relists += "R\r";
  node.line().type(relists);
  ASSERT_TRUE(node.child.waitExit(30000));
  const double ms = msSince(start);
  EXPECT_GT(ms, 3000);
  EXPECT_LT(ms, 15000);
  const std::string end = "TIME EXPIRED!\r\n\f\r\n";
  EXPECT_EQ(node.screenEnd(end.size()), end);
  EXPECT_FALSE(node.dir.exists("RCTTY1.BAT"));
}

// A local keyboard whose terminal hangs up is no longer waited on: the run
// waits for the caller (on the line, or the local caller's time) without
// using the processor, and the time check still stops it at its minute.
TEST(VelportaWaits, LocalKeyboardThatHangsUpCostsNothing) {
  struct Case {
    const char* who;
    const char* comPort;
    std::string prompt;
  } cases[] = {
      {"remote caller", "COM1", kLastPrompt},
      {"local caller", "COM0", "Press <ENTER> to continue:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    // The door area ends at 21:01, six seconds after the start.
    Node node(c.comPort, 6, 3, "1990-01-15 21:00:54", true);
    const auto start = Clock::now();
    ASSERT_TRUE(testing::waitForFileText(node.dir.file("screen.out"), c.prompt)) << node.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into single-key mode
    node.keys().hangUp();
    ASSERT_TRUE(node.child.waitExit(20000));
    const double ms = msSince(start);
    EXPECT_GT(ms, 4000);
    EXPECT_LT(ms, 12000);
    // The whole run (faketime and the program under it): some 5 of its 6
    // seconds are waited after the hang-up, which a wait that spun would use
    // up.
    EXPECT_LT(node.child.processorSeconds(), 1.0);
    const std::string end = c.prompt + "TIME EXPIRED!\r\n\f\r\n";
    EXPECT_EQ(node.screenEnd(end.size()), end);
    EXPECT_FALSE(node.dir.exists("RCTTY1.BAT"));
  }
}

// The sysop's keys and the caller's bytes both still reach the waiting menu:
// R on the local keyboard relists, E on the line ends the run.
TEST(VelportaWaits, KeysFromTheKeyboardAndTheLineAreAnswered) {
  Node node("COM1", 60, 3, "1990-01-15 21:00:00", true);
  ASSERT_TRUE(node.line().waitFor(kLastPrompt)) << node.line().output();
  const std::string page = node.line().output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  node.line().clearOutput();
  const auto start = Clock::now();
  node.keys().type("R\r");
  ASSERT_TRUE(node.line().waitFor("R\r" + page, 5000)) << node.line().output();
  EXPECT_LT(msSince(start), 2000);
  node.line().type("E\r");
  ASSERT_TRUE(node.line().waitFor("E\r", 5000)) << node.line().output();
  ASSERT_TRUE(node.child.waitExit(5000));
  EXPECT_EQ(node.line().output(), "R\r" + page + "E\r");
  EXPECT_FALSE(node.dir.exists("RCTTY1.BAT"));
}

}  // namespace
}  // namespace vel
