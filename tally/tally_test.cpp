// VELTALLY as a whole: the console, the failure policy, the guards against a
// wrong step, and runs stopped at every file operation (killed, or the disk
// full) and run again, in process and as the built program.
#include "tally/tally.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "common/platform/posix_platform.h"
#include "common/testing/child_process.h"
#include "common/testing/fault_file_system.h"
#include "common/testing/file_fault.h"
#include "tally/stats_file.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::blankStat;
using testing::concat;
using testing::crlf;
using testing::hostRecord;
using testing::logRecord;
using testing::statRecord;

const std::vector<std::string> kBanner = {
    "", "", "VELTALLY version 1.3 - caller statistics and THE HIT LIST",
    "Written for RBBS sysops by the Velmora developers",
    "Free to copy and pass on unchanged; never for a fee.", ""};

std::string hostFile() {
  return concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9, 3, 1)});
}

// Bob's record was number 1 before the host packed its file.
std::string oldStats() {
  return concat({statRecord("BOB SMITH", 8, 30, testing::kRatio3_75), statRecord("JANE ROE", 4, 10, testing::kRatio2_5),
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
            concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_2), statRecord("BOB SMITH", 9, 32, testing::kRatio32_9)}));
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

// The closing mark of the copy of oldStats() in TEMP.FIL.
const std::string kOldStatsMark =
    "VELTALLY COPY OF USERSTAT        000000000192bc5ffc6ba1449624   ";

TEST(Tally, AFailureLeavesEveryFileAsItWas) {
  testing::FakePlatform fp;
  setUp(fp.dir);
  fp.dir.write("CALLERS.LST", crlf({"LOG1", "LOG2"}));
  fp.dir.write("CALL.LOG", "EARLIER LINE\r\n");
  Platform p = fp.platform();
  EXPECT_EQ(runTally(p, {"CALLERS.LST", "2"}), 1);
  EXPECT_EQ(fp.console.output.substr(fp.console.output.rfind("\r\n", fp.console.output.size() - 3)),
            "\r\nFile not found (53): LOG2\r\n");
  // The first log was read, but nothing of it is applied.
  EXPECT_EQ(fp.dir.read("USERSTAT"), oldStats());
  EXPECT_EQ(fp.dir.read("CALL.LOG"), "EARLIER LINE\r\n");
  EXPECT_EQ(fp.dir.read("EXCERPT"), "");
  EXPECT_FALSE(fp.dir.exists("BULLET"));
  EXPECT_FALSE(fp.dir.exists("VELTALLY.CMT"));
  // The copy of USERSTAT is not in place until the run's files are.
  EXPECT_FALSE(fp.dir.exists("TEMP.FIL"));
  EXPECT_EQ(fp.dir.read("TEMP.$$$"), oldStats() + kOldStatsMark);

  // A bulletin that cannot be created: reported under its own name.
  testing::FakePlatform fq;
  setUp(fq.dir);
  fq.dir.write("VELROSTR.DEF", "USERS,NODIR\\BULLET,CALL.LOG,EXCERPT\r\n");
  Platform q = fq.platform();
  EXPECT_EQ(runTally(q, {"CALLERS.LST", "1"}), 1);
  const std::string tail = "\r\nPath not found (76): NODIR\\BULLET\r\n";
  EXPECT_EQ(fq.console.output.substr(fq.console.output.size() - tail.size()), tail);
  // Standard error keeps the system's reason for the work file's failure.
  EXPECT_EQ(fq.errors.lines, std::vector<std::string>{"VELTALLY: NODIR\\BULLET: path not found (no directory " +
                                                      fq.dir.path() + "/NODIR)"});
  EXPECT_EQ(fq.dir.read("USERSTAT"), oldStats());
  EXPECT_EQ(fq.dir.read("CALL.LOG"), "");
}

// A forked copy of the test runs VELTALLY in process over the real files,
// killed (SIGKILL: no destructor runs, nothing is flushed) at the killAt-th
// operation that changes a file.
TEST(Tally, ARunKilledAtAnyFileOperationLosesNothing) {
  // The uninterrupted run.
  testing::FakePlatform whole;
  setUp(whole.dir);
  Platform wp = whole.platform();
  ASSERT_EQ(runTally(wp, {"CALLERS.LST", "1"}), 0);
  const std::string expected = whole.dir.read("USERSTAT");

  int kills = 0;
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE(killAt);
    testing::FakePlatform fp;
    setUp(fp.dir);
    const testing::ForkOutcome outcome = testing::runForked([&] {
      auto posix = makePosixFileSystem(fp.dir.path());
      testing::KillingFileSystem fs(*posix, killAt);
      Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
      return runTally(p, {"CALLERS.LST", "1"}) == 0 ? 0 : 2;
    });
    if (outcome.exited) {
      ASSERT_EQ(outcome.status, 0);
      break;  // every operation of the run has had its kill
    }
    ASSERT_EQ(outcome.signal, SIGKILL);
    ++kills;
    // Killed anywhere, USERSTAT is whole: the old file or the new one.
    const std::string left = fp.dir.read("USERSTAT");
    EXPECT_TRUE(left == oldStats() || left == expected) << testing::padded(left, 8);
    if (fp.dir.exists("TEMP.FIL")) {
      EXPECT_EQ(fp.dir.read("TEMP.FIL"), oldStats() + kOldStatsMark);
    }

    Platform p = fp.platform();
    ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0) << fp.console.output;
    EXPECT_EQ(fp.dir.read("USERSTAT"), expected);
    EXPECT_EQ(fp.dir.read("CALL.LOG"), whole.dir.read("CALL.LOG"));
    for (const char* work : {"TEMP.FIL", "TEMP.$$$", "USERSTAT.$$$", "CALLLOG.$$$", "EXCERPT.$$$",
                             "BULLET.$$$", "VELTALLY.$$$", "VELTALLY.CMT"})
      EXPECT_FALSE(fp.dir.exists(work)) << work;
  }
  EXPECT_GE(kills, 15);  // opens, copy, sync and rename of TEMP.FIL, new USERSTAT, ...
}

const std::string kRefusedWhileHeld =
    "Another VELTALLY run is in progress here: it holds VELTALLY.LCK. Nothing was changed.\r\n";

// While another run holds the directory, a run is refused before it reads a
// file, also when a stopped run's commit waits to be completed; once the
// other has ended, the run goes ahead.
TEST(Tally, ARunIsRefusedWhileAnotherHoldsTheDirectory) {
  for (const bool stoppedCommit : {false, true}) {
    SCOPED_TRACE(stoppedCommit ? "a stopped commit waits" : "no stopped run");
    testing::FakePlatform fp;
    setUp(fp.dir);
    // A run killed at each operation in turn until one leaves its commit record.
    for (int killAt = 1; stoppedCommit && !fp.dir.exists("VELTALLY.CMT"); ++killAt) {
      setUp(fp.dir);
      testing::runForked([&] {
        auto posix = makePosixFileSystem(fp.dir.path());
        testing::KillingFileSystem fs(*posix, killAt);
        Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
        return runTally(p, {"CALLERS.LST", "1"});
      });
      ASSERT_LT(killAt, 200);
    }
    const auto before = fp.dir.files();
    const auto other = makePosixFileSystem(fp.dir.path());
    std::unique_ptr<File> held;
    ASSERT_TRUE(other->open("VELTALLY.LCK", OpenMode::kReadWrite, &held).ok());
    bool taken = false;
    ASSERT_TRUE(held->tryLock(&taken).ok());
    ASSERT_TRUE(taken);

    Platform p = fp.platform();
    EXPECT_EQ(runTally(p, {"CALLERS.LST", "1"}), 1);
    EXPECT_EQ(fp.console.output, crlf(kBanner) + kRefusedWhileHeld);
    EXPECT_EQ(fp.errors.lines, std::vector<std::string>{
                                   "VELTALLY: VELTALLY.LCK: another run is in progress in this directory"});
    auto expected = before;
    expected["VELTALLY.LCK"] = "";
    EXPECT_EQ(fp.dir.files(), expected);

    held.reset();
    fp.console.output.clear();
    EXPECT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0) << fp.console.output;
    EXPECT_FALSE(fp.dir.exists("VELTALLY.CMT"));
  }
}

// Three callers logs of a night: logons, messages, excerpts and ends of call
// of the three callers, a caller still on at the end of a log.
std::vector<std::string> nightLogs() {
  return {
      callersLog(),
      concat({logRecord("  Msg # 4"), logRecord("JANE ROE from DAYTON on at 11:00"),
              logRecord("  Msg # 5"), logRecord("  Msg # 6"),
              logRecord("  Wall street is up >> Jane"), logRecord("Downloaded GAME.ZIP"),
              logRecord("JANE ROE from DAYTON off at"), logRecord("NOBODY from MARS on at 11:30"),
              logRecord("  Msg # 7"), logRecord("BOB SMITH from RENO on at 11:40"),
              logRecord("  Msg # 8")}),
      concat({logRecord("  Msg # 9"), logRecord("BOB SMITH from RENO on at 12:00"),
              logRecord("  Ski trip on sunday >> Bob"), logRecord("  Msg # 10"),
              logRecord("BOB SMITH from RENO off at"), logRecord("JANE ROE from DAYTON on at 12:30"),
              logRecord("  Msg # 11"), logRecord("  Msg # 12"),
              logRecord("JANE ROE from DAYTON off at")}),
  };
}

using DirFiles = std::map<std::string, std::string>;

struct BuiltRun {
  int status;           // the exit status; 128 + 9 when killed by SIGKILL
  std::string console;  // what it wrote to standard output
};

// The options that run the built VELTALLY over the first `logs` callers logs
// of dir at a fixed date, the console on a pipe.
testing::ChildOptions builtOptions(const testing::TempDir& dir, size_t logs) {
  return {
      .argv = {VELTALLY_PATH, "CALLERS.LST", std::to_string(logs)},
      .dir = dir.path(),
      .env = {"FAKETIME=@1991-03-04 10:00:00", "LD_PRELOAD=" + testing::faketimeLibrary()},
      .input = testing::Stdio::kNull,
      .errorsToOutput = false};
}

// The built VELTALLY over the first `logs` callers logs, at a fixed date, with
// the test-only file fault (empty: none).
BuiltRun runBuilt(const testing::TempDir& dir, size_t logs, const std::string& fault = "") {
  testing::ChildOptions options{
      .argv = {VELTALLY_PATH, "CALLERS.LST", std::to_string(logs)},
      .dir = dir.path(),
      .env = {"FAKETIME=@1991-03-04 10:00:00", "LD_PRELOAD=" + testing::faketimeLibrary()},
      .input = testing::Stdio::kNull,
      .errorsToOutput = false};
  if (!fault.empty()) options.env = testing::withFileFault(options.env, fault);
  testing::ChildProcess child(std::move(options));
  if (!child.waitExit()) return {-1, child.output()};
  return {child.termSignal() ? 128 + child.termSignal() : child.exitStatus(), child.output()};
}

void setUpNight(const testing::TempDir& dir, size_t logs) {
  dir.write("USERS", concat({hostFile(), hostRecord("Carol King", 2)}));
  dir.write("USERSTAT", oldStats());
  dir.write("CALL.LOG", "A LINE OF AN EARLIER NIGHT\r\n");
  std::vector<std::string> night = nightLogs();
  night.resize(logs);
  testing::writeRunFiles(dir, night);
}

const std::string kCompleting =
    "A stopped run was committed: completing it from VELTALLY.CMT. The callers logs are not "
    "read again.\r\nThe stopped run is complete.\r\n";

// A night's run of the built program, and the directory it starts from and
// leaves.
struct Night {
  explicit Night(size_t logCount) : logs(logCount) {
    testing::TempDir whole;
    setUpNight(whole, logs);
    before = whole.files();
    clean = runBuilt(whole, logs);
    after = whole.files();
  }
  size_t logs;
  DirFiles before, after;
  BuiltRun clean;
};

// A run stopped before its commit leaves every file it changes as it was.
void expectUncommittedLeftAsItWas(const DirFiles& left, const DirFiles& before) {
  if (left.count("VELTALLY.CMT")) return;
  EXPECT_EQ(left.at("USERSTAT"), before.at("USERSTAT"));
  EXPECT_EQ(left.at("CALL.LOG"), before.at("CALL.LOG"));
  // The excerpt file did not exist: it is missing still, or was created empty.
  EXPECT_EQ(left.count("EXCERPT") ? left.at("EXCERPT") : "", "");
  EXPECT_EQ(left.count("BULLET"), 0u);
}

// Runs the night with the file fault ("kill" or "full") at its first, second,
// ... operation until a run gets through; stopped(dir) checks each stopped
// run and brings the directory to the uninterrupted result. Returns the
// number of stopped runs.
int faultEveryOperation(const Night& night, const std::string& kind,
                        const std::function<void(const testing::TempDir&, const BuiltRun&)>& stopped) {
  int stops = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE(kind + "@" + std::to_string(at));
    testing::TempDir dir;
    setUpNight(dir, night.logs);
    const BuiltRun run = runBuilt(dir, night.logs, kind + "@" + std::to_string(at));
    if (run.status == 0) {
      EXPECT_EQ(dir.files(), night.after);
      return stops;  // every operation of the run has had its fault
    }
    ++stops;
    stopped(dir, run);
    EXPECT_EQ(dir.files(), night.after);
    if (::testing::Test::HasFatalFailure()) return stops;
  }
}

// Killed with SIGKILL at every operation that changes a file, over two and
// over three callers logs: each stopped run is followed by a rerun (one that
// completes a committed run is itself killed at each of its operations
// first), and the directory then holds exactly what one uninterrupted run
// leaves, every file byte for byte, no work file left.
TEST(TallyProgram, AStoppedRunAndItsRerunCountEveryLogExactlyOnce) {
  int kills = 0;
  for (size_t logs : {2u, 3u}) {
    SCOPED_TRACE(logs);
    const Night night(logs);
    ASSERT_EQ(night.clean.status, 0) << night.clean.console;
    ASSERT_NE(night.after.at("USERSTAT"), night.before.at("USERSTAT"));
    kills += faultEveryOperation(night, "kill", [&](const testing::TempDir& dir, const BuiltRun& run) {
      ASSERT_EQ(run.status, 137) << run.console;
      expectUncommittedLeftAsItWas(dir.files(), night.before);
      if (!dir.exists("VELTALLY.CMT")) {
        const BuiltRun rerun = runBuilt(dir, logs);
        ASSERT_EQ(rerun.status, 0) << rerun.console;
        EXPECT_EQ(rerun.console, night.clean.console);
        return;
      }
      // The completion is killed at each of its own operations in turn:
      // applied again and again, it still writes every byte once.
      for (int again = 1;; ++again) {
        SCOPED_TRACE(again);
        const BuiltRun completion = runBuilt(dir, logs, "kill@" + std::to_string(again));
        if (completion.status == 0) {
          EXPECT_EQ(completion.console, crlf(kBanner) + kCompleting);
          return;
        }
        ASSERT_EQ(completion.status, 137) << completion.console;
        ++kills;
        ASSERT_TRUE(dir.exists("VELTALLY.CMT"));
      }
    });
  }
  EXPECT_GE(kills, 100) << kills;
}

// The disk fills up at each write in turn: the run stops with the message
// and exit status 1, and a rerun with room gives the uninterrupted result.
TEST(TallyProgram, AFullDiskStopsTheRunAndARerunWithRoomFinishesIt) {
  const Night night(2);
  ASSERT_EQ(night.clean.status, 0) << night.clean.console;
  const int failures =
      faultEveryOperation(night, "full", [&](const testing::TempDir& dir, const BuiltRun& run) {
        ASSERT_EQ(run.status, 1) << run.console;
        // The last line names the file whose write found the disk full.
        const std::set<std::string> messages = {
            "Disk full (61): TEMP.$$$\r\n",     "Disk full (61): USERSTAT.$$$\r\n",
            "Disk full (61): CALL.LOG\r\n",     "Disk full (61): CALLLOG.$$$\r\n",
            "Disk full (61): EXCERPT\r\n",      "Disk full (61): EXCERPT.$$$\r\n",
            "Disk full (61): BULLET.$$$\r\n",   "Disk full (61): VELTALLY.$$$\r\n"};
        const size_t lastLine = run.console.rfind("\r\n", run.console.size() - 3);
        ASSERT_NE(lastLine, std::string::npos) << run.console;
        EXPECT_EQ(messages.count(run.console.substr(lastLine + 2)), 1u) << run.console;
        expectUncommittedLeftAsItWas(dir.files(), night.before);
        ASSERT_EQ(runBuilt(dir, night.logs).status, 0);
      });
  EXPECT_GE(failures, 20) << failures;
}

// A host file without callers would drop every caller's counters: the built
// program stops before it touches a file, unless USERSTAT holds no caller.
TEST(TallyProgram, AHostFileWithoutCallersIsRefusedWhileUserstatHoldsAny) {
  const std::string refused =
      "USERS holds no callers: USERSTAT would lose every caller's counters. Nothing was "
      "changed.\r\n";
  const struct {
    const char* what;
    std::string users;
    std::optional<std::string> userstat;
    bool refuse;
  } cases[] = {
      {"an empty USERS", "", oldStats(), true},
      {"a USERS of blank records", concat({hostRecord("", 0), hostRecord("", 3)}), oldStats(), true},
      {"an empty USERS and no USERSTAT", "", std::nullopt, false},
      {"an empty USERS and a USERSTAT of blank records", "", concat({blankStat(), blankStat()}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    setUp(dir);
    dir.write("USERS", c.users);
    if (c.userstat) {
      dir.write("USERSTAT", *c.userstat);
    } else {
      std::remove(dir.file("USERSTAT").c_str());
    }
    dir.write("TEMP.FIL", "A FILE OF ANOTHER PROGRAM\r\n");
    const DirFiles before = dir.files();
    const BuiltRun run = runBuilt(dir, 1);
    if (c.refuse) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.console, crlf(kBanner) + refused);
      // Only the run's lock file, empty, is new.
      DirFiles expected = before;
      expected["VELTALLY.LCK"] = "";
      EXPECT_EQ(dir.files(), expected);
    } else {
      EXPECT_EQ(run.status, 0) << run.console;
      EXPECT_EQ(dir.read("USERSTAT"), "");
      EXPECT_FALSE(dir.exists("TEMP.FIL"));
    }
  }
}

// Only a TEMP.FIL that VELTALLY recognises as its own whole copy of USERSTAT
// is rebuilt from; any other is overwritten from the current USERSTAT.
TEST(TallyProgram, OnlyItsOwnWholeCopyInTempFilIsRecovered) {
  const std::string fromUserstat =
      concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_2), statRecord("BOB SMITH", 9, 32, testing::kRatio32_9)});
  const std::string copy = concat({statRecord("BOB SMITH", 8, 40), statRecord("JANE ROE", 4, 20)});
  const std::string copyMark = "VELTALLY COPY OF USERSTAT        00000000012870827baca253b283   ";
  const struct {
    const char* what;
    std::string temp;
    std::string userstat;
  } cases[] = {
      {"an empty TEMP.FIL", "", fromUserstat},
      {"a one-record TEMP.FIL", statRecord("JANE ROE", 1, 0), fromUserstat},
      {"another program's text", "SORT WORK FILE\r\nLINE 2\r\n", fromUserstat},
      {"a copy without its mark", copy, fromUserstat},
      {"a copy cut inside its mark", copy + copyMark.substr(0, 40), fromUserstat},
      {"VELTALLY's own whole copy", copy + copyMark,
       concat({statRecord("JANE ROE", 5, 21, testing::kRatio4_2), statRecord("BOB SMITH", 9, 42, testing::kRatio42_9)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    setUp(dir);
    dir.write("TEMP.FIL", c.temp);
    const BuiltRun run = runBuilt(dir, 1);
    EXPECT_EQ(run.status, 0) << run.console;
    std::vector<std::string> console = kBanner;
    for (int i = 0; i < 6; ++i)
      console.push_back(" " + std::to_string(i + 1) + "::" + callersLog().substr(i * 64, 64));
    EXPECT_EQ(run.console, crlf(console));
    EXPECT_EQ(dir.read("USERSTAT"), c.userstat);
    EXPECT_FALSE(dir.exists("TEMP.FIL"));
  }
}

// The real program, at a chosen date, with the console on standard output.
// A log of two and a half parts through the built program: the screen is
// every record numbered in order, whole, and the files are those the same
// run leaves in-process.
TEST(TallyProgram, ALogOfSeveralPartsIsShownAndCountedWhole) {
  const int records = 40000;
  const std::string log = testing::mixedLog(7, records);
  auto setUpMany = [&](const testing::TempDir& dir) {
    dir.write("USERS", concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9),
                               hostRecord("Carol King", 0)}));
    dir.write("USERSTAT", statRecord("JANE ROE", 4, 10, testing::kRatio2_5));
    testing::writeRunFiles(dir, {log});
  };
  testing::TempDir dir;
  setUpMany(dir);
  const BuiltRun built = runBuilt(dir, 1);
  ASSERT_EQ(built.status, 0) << built.console.substr(0, 400);
  std::string screen = crlf(kBanner);
  for (int i = 0; i < records; ++i)
    screen += " " + std::to_string(i + 1) + "::" + log.substr(static_cast<size_t>(i) * 64, 64) + "\r\n";
  const auto differ = std::mismatch(screen.begin(), screen.end(), built.console.begin(), built.console.end());
  EXPECT_TRUE(built.console == screen) << "screens part at byte " << (differ.first - screen.begin())
                                       << " of " << screen.size() << " (the program wrote "
                                       << built.console.size() << ")";
  testing::FakePlatform fp;
  setUpMany(fp.dir);
  Platform p = fp.platform();
  ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 0) << fp.console.output.substr(0, 400);
  EXPECT_GT(dir.read("CALL.LOG").size(), 1000000u);
  for (const char* file : {"USERSTAT", "CALL.LOG", "EXCERPT"}) EXPECT_EQ(dir.read(file), fp.dir.read(file)) << file;
}

// Under a file-size limit (no signal ignored by the test: VELTALLY ignores
// SIGXFSZ itself) a write past it is a full disk: the failure report, its
// line on standard error, status 1, and the night's files as they were.
// (The empty EXCERPT it leaves is the run's opening of the excerpt file.)
TEST(TallyProgram, AFileSizeLimitIsAFullDisk) {
  std::string log;
  for (int i = 0; i < 3000; ++i)
    log += testing::timedRecord("     Downloaded GAME.ZIP", "21:" + std::to_string(10 + i % 50));
  testing::TempDir dir;
  dir.write("USERS", hostFile());
  dir.write("CALL.LOG", "A LINE OF AN EARLIER NIGHT\r\n");
  testing::writeRunFiles(dir, {log});
  const auto before = dir.files();
  testing::ChildOptions options = builtOptions(dir, 1);
  options.errorsToOutput = true;
  options.fileSizeLimit = 64 * 1024;
  testing::ChildProcess child(std::move(options));
  ASSERT_TRUE(child.waitExit());
  EXPECT_EQ(child.termSignal(), 0);
  EXPECT_EQ(child.exitStatus(), 1);
  const std::string& out = child.output();
  ASSERT_NE(out.rfind("Disk full (61): CALLLOG.$$$\r\n"), std::string::npos) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
  EXPECT_NE(out.find("VELTALLY: CALLLOG.$$$: disk full"), std::string::npos) << out.substr(out.size() > 300 ? out.size() - 300 : 0);
  // The night's files as they were; what is left of the run is its own work
  // files, which the next run starts over from.
  EXPECT_EQ(dir.read("USERS"), before.at("USERS"));
  EXPECT_EQ(dir.read("CALL.LOG"), before.at("CALL.LOG"));
  EXPECT_FALSE(dir.exists("USERSTAT"));
  EXPECT_FALSE(dir.exists("BULLET"));
}

// The disk fills up at each operation in turn under a log whose every record
// is copied to the call log: a run that stops inside the pass shows every
// record up to the one whose line the failed write carried, and none after.
// Half of that write reached the work file, after the lines of the writes
// before it: so with k records shown and a lines written whole before it,
// the work file holds 66 * a + 33 * (k - a) bytes of the call log's lines.
TEST(TallyProgram, AFullDiskStopsTheScreenAtTheRecordWhoseLineFailed) {
  const int records = 3000;
  std::string log;
  for (int i = 0; i < records; ++i)
    log += testing::timedRecord("     Downloaded GAME.ZIP", "21:" + std::to_string(10 + i % 50));
  auto setUpCopies = [&](const testing::TempDir& dir) {
    dir.write("USERS", hostFile());
    testing::writeRunFiles(dir, {log});
  };
  testing::TempDir whole;
  setUpCopies(whole);
  const BuiltRun clean = runBuilt(whole, 1);
  ASSERT_EQ(clean.status, 0) << clean.console.substr(0, 400);
  const std::string lines = whole.read("CALL.LOG");
  ASSERT_EQ(lines.size(), 66u * records);
  int insidePass = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("full@" + std::to_string(at));
    testing::TempDir dir;
    setUpCopies(dir);
    const BuiltRun run = runBuilt(dir, 1, "full@" + std::to_string(at));
    if (run.status == 0) break;  // every operation of the run has had its fault
    ASSERT_EQ(run.status, 1) << run.console.substr(0, 400);
    // The last line names the file whose write the full disk refused.
    const size_t last = run.console.rfind("Disk full (61): ");
    ASSERT_NE(last, std::string::npos) << run.console.substr(run.console.size() > 200 ? run.console.size() - 200 : 0);
    const std::string message = run.console.substr(last);
    EXPECT_EQ(message.find("\r\n"), message.size() - 2) << message;
    EXPECT_GT(message.size(), std::string("Disk full (61): \r\n").size()) << message;
    const std::string screen = run.console.substr(0, last);
    ASSERT_EQ(screen, clean.console.substr(0, screen.size()));
    const size_t k = static_cast<size_t>(std::count(screen.begin(), screen.end(), '\n')) - kBanner.size();
    if (k == 0 || k == records) continue;  // stopped before or after the pass
    ++insidePass;
    const std::string left = dir.read("CALLLOG.$$$");
    EXPECT_EQ(left, lines.substr(0, left.size()));
    EXPECT_EQ(left.size() % 33, 0u) << left.size();
    EXPECT_GE(left.size() / 33, k) << left.size();
    EXPECT_LT(left.size() / 33, 2 * k) << left.size();
  }
  EXPECT_GE(insidePass, 3);
}

// A command line without a whole-number count is answered with the usage on
// standard error and status 2 before the banner, and nothing is read or
// written: the directory is as it was.
TEST(TallyProgram, ACommandLineWithoutAWholeCountIsAnsweredWithTheUsage) {
  const std::string usage = "Usage: VELTALLY <listfile> <count>\nVELTALLY --help tells more.\n";
  const std::string notWhole =
      "VELTALLY: the count of callers logs must be a whole number from 0 up, not ";
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"CALLERS.LST", "x"}, notWhole + "\"x\"\n"},
      {{"CALLERS.LST", "l"}, notWhole + "\"l\"\n"},
      {{"CALLERS.LST", "-1"}, notWhole + "\"-1\"\n"},
      {{"CALLERS.LST", "1.5"}, notWhole + "\"1.5\"\n"},
      {{"CALLERS.LST", ""}, notWhole + "\"\"\n"},
      {{"CALLERS.LST"}, "VELTALLY: the command line needs <listfile> and <count>\n"},
  };
  testing::TempDir elsewhere;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    testing::TempDir dir;
    setUp(dir);
    const DirFiles before = dir.files();
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     "exec \"$0\" \"$@\" 2>'" + elsewhere.file("err") + "'",
                                     VELTALLY_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing::ChildProcess child(
        {.argv = argv, .dir = dir.path(), .input = testing::Stdio::kNull, .errorsToOutput = false});
    ASSERT_TRUE(child.waitExit());
    EXPECT_EQ(child.exitStatus(), 2);
    EXPECT_EQ(child.output(), "");
    EXPECT_EQ(elsewhere.read("err"), c.error + usage);
    EXPECT_EQ(dir.files(), before);
  }
}

// Waits, without reading their output, until one of the children has ended;
// it stays to be reaped. False after timeoutMs.
bool waitForOneToEnd(std::initializer_list<pid_t> children, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; ++waited) {
    for (const pid_t pid : children) {
      siginfo_t info = {};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        return true;
    }
    ::usleep(1000);
  }
  return false;
}

// Two VELTALLYs started in one directory 0 to 80 ms apart: one runs, the
// other is refused at once and changes nothing, and the files are those of
// one run. The log is long enough that the console of the run fills its
// pipe, which the test reads only once one of the two has ended: the one
// that holds the directory cannot end before the other has tried it.
TEST(TallyProgram, OfTwoRunsStartedTogetherOneRunsAndTheOtherIsRefused) {
  auto setUpTwo = [](const testing::TempDir& dir) {
    dir.write("USERS", concat({hostFile(), hostRecord("Carol King", 2)}));
    dir.write("USERSTAT", oldStats());
    dir.write("CALL.LOG", "A LINE OF AN EARLIER NIGHT\r\n");
    testing::writeRunFiles(dir, {testing::mixedLog(11, 2000)});
  };
  testing::TempDir alone;
  setUpTwo(alone);
  const BuiltRun one = runBuilt(alone, 1);
  ASSERT_EQ(one.status, 0) << one.console.substr(0, 400);
  ASSERT_GT(one.console.size(), 100000u);
  const DirFiles oneRun = alone.files();
  const std::string refused = crlf(kBanner) + kRefusedWhileHeld;
  for (int trial = 0; trial < 100; ++trial) {
    const int gapMs = trial * 80 / 99;
    SCOPED_TRACE(gapMs);
    testing::TempDir dir;
    setUpTwo(dir);
    testing::ChildProcess first(builtOptions(dir, 1));
    ::usleep(static_cast<useconds_t>(gapMs) * 1000);
    testing::ChildProcess second(builtOptions(dir, 1));
    ASSERT_TRUE(waitForOneToEnd({first.pid(), second.pid()}, testing::kWaitMs));
    ASSERT_TRUE(first.waitExit());
    ASSERT_TRUE(second.waitExit());
    const bool firstRan = first.exitStatus() == 0;
    const testing::ChildProcess& ran = firstRan ? first : second;
    const testing::ChildProcess& other = firstRan ? second : first;
    EXPECT_EQ(ran.exitStatus(), 0);
    EXPECT_TRUE(ran.output() == one.console);
    EXPECT_EQ(other.exitStatus(), 1);
    EXPECT_EQ(other.output(), refused);
    const DirFiles left = dir.files();
    EXPECT_EQ(left.at("CALL.LOG").find('\0'), std::string::npos);
    EXPECT_EQ(left, oneRun);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(TallyProgram, RunsFromTheCommandLine) {
  testing::TempDir dir;
  setUp(dir);
  const testing::ChildOptions run{.argv = {VELTALLY_PATH, "CALLERS.LST", "1"},
                                  .dir = dir.path(),
                                  .input = testing::Stdio::kNull,
                                  .errorsToOutput = false,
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
            concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_2), statRecord("BOB SMITH", 9, 32, testing::kRatio32_9)}));

  // A failure ends the program with status 1 and the message on the console.
  std::remove(dir.file("VELROSTR.DEF").c_str());
  testing::ChildProcess second(run);
  ASSERT_TRUE(second.waitExit());
  EXPECT_EQ(second.exitStatus(), 1);
  EXPECT_EQ(second.output(), crlf(kBanner) + "File not found (53): VELROSTR.DEF\r\n");
}

}  // namespace
}  // namespace vel
