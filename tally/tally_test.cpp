// VELTALLY as a whole: the console, the failure policy, a run killed inside
// its rebuild, and the real program under a chosen clock.
#include "tally/tally.h"

#include <signal.h>

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/child_process.h"
#include "common/testing/fault_file_system.h"
#include "tally/stats_file.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::concat;
using testing::crlf;
using testing::hostRecord;
using testing::logRecord;
using testing::statRecord;

const std::vector<std::string> kBanner = {
    "", "", "VELTALLY version 1.3 - caller statistics and THE HIT LIST",
    "Counts messages per call from the callers logs for the Velmora door menu",
    "Written for RBBS sysops by the Velmora developers", ""};

std::string hostFile() {
  return concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9, 3, 1)});
}

// Bob's record was number 1 before the host packed its file.
std::string oldStats() {
  return concat({statRecord("BOB SMITH", 8, 30, 3.75f), statRecord("JANE ROE", 4, 10, 2.5f),
                 statRecord("NEWUSER", 1, 1)});
}

std::string callersLog() {
  return concat({logRecord("BOB SMITH from RENO on at 10:00"), logRecord("  Msg # 1"),
                 logRecord("  Msg # 2"), logRecord("BOB SMITH from RENO off at"),
                 logRecord("JANE ROE from DAYTON on at 10:30"), logRecord("  Msg # 3")});
}

void setUp(const testing::TempDir& dir) {
  dir.write("USERS", hostFile());
  dir.write("USERSTAT", oldStats());
  testing::writeRunFiles(dir, {callersLog()});
}

TEST(Tally, AWholeRun) {
  testing::FakePlatform fp;
  setUp(fp.dir);
  Platform p = fp.platform();
  ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0);
  std::vector<std::string> console = kBanner;
  const std::string log = callersLog();
  for (int i = 0; i < 6; ++i)
    console.push_back(" " + std::to_string(i + 1) + "::" + log.substr(i * 64, 64));
  EXPECT_EQ(fp.console.output, crlf(console));
  EXPECT_EQ(fp.dir.read("USERSTAT"),
            concat({statRecord("JANE ROE", 5, 11, 11.0f / 5), statRecord("BOB SMITH", 9, 32, 32.0f / 9)}));
  EXPECT_FALSE(fp.dir.exists("TEMP.FIL"));
  EXPECT_TRUE(fp.dir.exists("BULLET"));
  // The logs are appended to, never replaced.
  ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0);
  const std::string copies = crlf({log.substr(0, 64), "BOB SMITH  and off at :  ",
                                        log.substr(4 * 64, 64)});
  EXPECT_EQ(fp.dir.read("CALL.LOG"), copies + copies);
}

TEST(Tally, AFailedOperationStopsTheRunWithThePlatformsMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::function<void(const testing::TempDir&)> change;
    std::string message;
  } cases[] = {
      {"no blank", {"CALLERS.LST"}, [](auto&) {},
       "Illegal function call (5): VELTALLY <listfile> <count>"},
      {"short list", {"CALLERS.LST", "2"}, [](auto&) {}, "Input past end of file (62): CALLERS.LST"},
      {"no list", {"NOLIST", "1"}, [](auto&) {}, "File not found (53): NOLIST"},
      {"no config", {"CALLERS.LST", "1"}, [](auto& d) { std::remove(d.file("VELROSTR.DEF").c_str()); },
       "File not found (53): VELROSTR.DEF"},
      {"ten keywords", {"CALLERS.LST", "1"},
       [](auto& d) { d.write("VELTALLY.DAT", crlf({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})); },
       "Input past end of file (62): VELTALLY.DAT"},
      {"no host file", {"CALLERS.LST", "1"}, [](auto& d) { std::remove(d.file("USERS").c_str()); },
       "File not found (53): USERS"},
      {"host file unnamed", {"CALLERS.LST", "1"},
       [](auto& d) { d.write("VELROSTR.DEF", "\"\",\"\",CALL.LOG,EXCERPT\r\n"); },
       "Bad file name (64): USERS file in VELROSTR.DEF"},
      {"host file a directory", {"CALLERS.LST", "1"},
       [](auto& d) {
         std::remove(d.file("USERS").c_str());
         ::mkdir(d.file("USERS").c_str(), 0755);
       },
       "Path/File access error (75): USERS"},
      {"no call log", {"CALLERS.LST", "1"},
       [](auto& d) { d.write("VELROSTR.DEF", "USERS,\"\",\"\",EXCERPT\r\n"); },
       "Bad file name (64): call log file in VELROSTR.DEF"},
      {"no excerpt file", {"CALLERS.LST", "1"},
       [](auto& d) { d.write("VELROSTR.DEF", "USERS,\"\",CALL.LOG,\"\"\r\n"); },
       "Bad file name (64): excerpt file in VELROSTR.DEF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakePlatform fp;
    setUp(fp.dir);
    c.change(fp.dir);
    Platform p = fp.platform();
    EXPECT_EQ(runTally(p, c.args), 1);
    EXPECT_EQ(fp.console.output, crlf(kBanner) + c.message + "\r\n");
    // All of these stop the run before USERSTAT changes.
    EXPECT_EQ(fp.dir.read("USERSTAT"), oldStats());
    EXPECT_FALSE(fp.dir.exists("TEMP.FIL"));
  }
}

TEST(Tally, WhatWasWrittenBeforeAFailureStaysWritten) {
  testing::FakePlatform fp;
  setUp(fp.dir);
  fp.dir.write("CALLERS.LST", crlf({"LOG1", "LOG2"}));
  Platform p = fp.platform();
  EXPECT_EQ(runTally(p, {"CALLERS.LST", "2"}), 1);
  EXPECT_EQ(fp.console.output.substr(fp.console.output.rfind("\r\n", fp.console.output.size() - 3)),
            "\r\nFile not found (53): LOG2\r\n");
  // The first log was counted; no bulletin, so the ratios are the old ones.
  EXPECT_EQ(fp.dir.read("USERSTAT"),
            concat({statRecord("JANE ROE", 5, 11, 2.5f), statRecord("BOB SMITH", 9, 32, 3.75f)}));
  const std::string log = callersLog();
  EXPECT_EQ(fp.dir.read("CALL.LOG"), crlf({log.substr(0, 64), "BOB SMITH  and off at :  ",
                                                log.substr(4 * 64, 64)}));
  EXPECT_FALSE(fp.dir.exists("BULLET"));

  // A bulletin that cannot be created leaves the ratios of the previous run.
  testing::FakePlatform fq;
  setUp(fq.dir);
  fq.dir.write("VELROSTR.DEF", "USERS,NODIR\\BULLET,CALL.LOG,EXCERPT\r\n");
  Platform q = fq.platform();
  EXPECT_EQ(runTally(q, {"CALLERS.LST", "1"}), 1);
  EXPECT_NE(fq.console.output.find("\r\nPath not found (76): NODIR\\BULLET\r\n"), std::string::npos);
  EXPECT_EQ(fq.dir.read("USERSTAT"),
            concat({statRecord("JANE ROE", 5, 11, 2.5f), statRecord("BOB SMITH", 9, 32, 3.75f)}));
}

TEST(Tally, ARunKilledInsideItsRebuildLosesNothing) {
  // The uninterrupted run, and USERSTAT as the rebuild alone leaves it.
  testing::FakePlatform whole;
  setUp(whole.dir);
  Platform wp = whole.platform();
  ASSERT_EQ(runTally(wp, {"CALLERS.LST", "1"}), 0);
  const std::string expected = whole.dir.read("USERSTAT");
  const std::string rebuilt = rebuildStats(oldStats(), HostUsers(hostFile())).image;

  int kills = 0;
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE(killAt);
    testing::FakePlatform fp;
    setUp(fp.dir);
    // Killed at operation killAt until USERSTAT is first written after the
    // rebuild (the end of the first callers log).
    const testing::ForkOutcome outcome = testing::runForked([&] {
      auto posix = makePosixFileSystem(fp.dir.path());
      testing::KillingFileSystem fs(*posix, killAt, kUserStatName);
      Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
      return runTally(p, {"CALLERS.LST", "1"}) == 0 ? 0 : 2;
    });
    if (outcome.exited) {
      ASSERT_EQ(outcome.status, 0);
      break;  // every operation up to the end of the log has had its kill
    }
    ASSERT_EQ(outcome.signal, SIGKILL);
    ++kills;
    // Killed anywhere, USERSTAT is whole: the old file or the rebuilt one.
    const std::string left = fp.dir.read("USERSTAT");
    EXPECT_TRUE(left == oldStats() || left == rebuilt) << testing::padded(left, 8);
    if (fp.dir.exists("TEMP.FIL")) {
      EXPECT_EQ(fp.dir.read("TEMP.FIL"), oldStats());
    }

    Platform p = fp.platform();
    ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0) << fp.console.output;
    EXPECT_EQ(fp.dir.read("USERSTAT"), expected);
    for (const char* work : {"TEMP.FIL", "TEMP.$$$", "USERSTAT.$$$"}) EXPECT_FALSE(fp.dir.exists(work));
  }
  EXPECT_GE(kills, 15);  // opens, copy, sync and rename of TEMP.FIL, new USERSTAT, ...
}

// The real program, at a chosen date, with the console on standard output.
TEST(TallyProgram, RunsFromTheCommandLine) {
  testing::TempDir dir;
  setUp(dir);
  const testing::ChildOptions run{.argv = {VELTALLY_PATH, "CALLERS.LST", "1"},
                                  .dir = dir.path(),
                                  .input = testing::Stdio::kNull,
                                  .clockAt = "1991-03-04 10:00:00"};
  testing::ChildProcess first(run);
  ASSERT_TRUE(first.waitExit());
  ASSERT_EQ(first.exitStatus(), 0) << first.output();
  std::vector<std::string> console = kBanner;
  const std::string log = callersLog();
  for (int i = 0; i < 6; ++i)
    console.push_back(" " + std::to_string(i + 1) + "::" + log.substr(i * 64, 64));
  EXPECT_EQ(first.output(), crlf(console));
  const std::string bulletin = dir.read("BULLET");
  EXPECT_EQ(bulletin.substr(162, 81),
            "|                                 (03-04-1991)                                |\r\n");
  EXPECT_EQ(dir.read("USERSTAT"),
            concat({statRecord("JANE ROE", 5, 11, 11.0f / 5), statRecord("BOB SMITH", 9, 32, 32.0f / 9)}));

  // A failure ends the program with status 1 and the message on the console.
  std::remove(dir.file("VELROSTR.DEF").c_str());
  testing::ChildProcess second(run);
  ASSERT_TRUE(second.waitExit());
  EXPECT_EQ(second.exitStatus(), 1);
  EXPECT_EQ(second.output(), crlf(kBanner) + "File not found (53): VELROSTR.DEF\r\n");
}

}  // namespace
}  // namespace vel
