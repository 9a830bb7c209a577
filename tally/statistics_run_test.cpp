// Whole statistics runs over small hand-made callers logs: USERSTAT, the call
// log and the excerpt file compared byte for byte.
#include "tally/statistics_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "common/platform/posix_platform.h"

#include "tally/tally.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::concat;
using testing::crlf;
using testing::hostRecord;
using testing::logRecord;
using testing::padded;
using testing::statRecord;
using testing::timedRecord;
using testing::mixedLog;

class StatisticsRunTest : public ::testing::Test {
 protected:
  // Host: Jane Roe (5 calls), Bob Smith (9), Carol King (0: after VELCLEAR).
  void SetUp() override {
    fp.dir.write("USERS", concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9),
                                  hostRecord("Carol King", 0)}));
    fp.dir.write("USERSTAT", concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5),
                                     statRecord("BOB SMITH", 8, 3, testing::kRatio0_375),
                                     statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  }

  // Runs over the logs (no bulletin, so the ratios stay as they are).
  int run(const std::vector<std::string>& logs,
          const std::vector<std::string>& keywords = testing::standardKeywords()) {
    testing::writeRunFiles(fp.dir, logs, keywords, "");
    Platform p = fp.platform();
    return runTally(p, {"CALLERS.LST", std::to_string(logs.size())});
  }

  testing::FakePlatform fp;
};

TEST_F(StatisticsRunTest, ACallIsCountedAndItsEndRewritten) {
  const std::vector<std::string> log = {
      logRecord("JANE ROE from DAYTON, OH on at 21:00"),
      logRecord("     Msg # 12 left for ALL"),
      logRecord("     Msg # 13 left for SYSOP"),
      logRecord("     Downloaded GAME.ZIP"),
      logRecord("     Comment >> nice board"),
      timedRecord("     Read Bulletin 3", "21:35"),
      logRecord("JANE ROE from DAYTON, OH off at"),
      logRecord("     ** Sleep disconnect **"),
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 5, 12, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 8, 3, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  // Slots 1, 4, 5 and 6 are copied; the end of call in its rewritten form,
  // the name keeping the blank before "from".
  EXPECT_EQ(fp.dir.read("CALL.LOG"),
            crlf({log[0], log[3], log[4], "JANE ROE  and off at 21:35"}));
  EXPECT_EQ(fp.dir.read("EXCERPT"), crlf({"Jane Roe: Comment "}));
}

TEST_F(StatisticsRunTest, SlotOrderDecidesAndAnEmptyKeywordMatchesEverything) {
  const std::vector<std::string> log = {
      logRecord("BOB SMITH from RENO, NV on at 10:00"),
      // Slot 1 hides slot 3: the call ends. Its text has no "from", so the
      // name runs on into the record before it, whose time is blank.
      logRecord("     Msg # 5 sent off at once"),
      logRecord("     Msg # 6"),                   // nobody is current
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 9, 3, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  const std::string ended = padded("Msg # 5 sent off at once", 59) + "BOB SMITH  and off at :  ";
  EXPECT_EQ(fp.dir.read("CALL.LOG"), crlf({log[0], ended}));

  // Slot 2 empty: nothing after slot 1 acts, so no logon and no message counts.
  std::vector<std::string> keywords = testing::standardKeywords();
  keywords[1] = "";
  fp.dir.write("CALL.LOG", "");
  ASSERT_EQ(run({concat(log)}, keywords), 0);
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 9, 3, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  EXPECT_EQ(fp.dir.read("CALL.LOG"), crlf({ended}));
}

TEST_F(StatisticsRunTest, MessagesOfNobodyAndOfUnknownCallersAreLost) {
  const std::vector<std::string> log = {
      logRecord("     Msg # 1 before anyone"),  // changes nothing
      logRecord("ZED ZULU from NOWHERE on at 09:00"),
      logRecord("     Msg # 2 by an unknown caller"),
      logRecord("ZED ZULU from NOWHERE off at 09:10"),
      logRecord("JANE ROE from DAYTON on at 09:15"),  // the message count starts again
      logRecord("     Msg # 3"),
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 8, 3, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  // The excerpt name is the host record last read: none was found for ZED.
  EXPECT_EQ(fp.dir.read("CALL.LOG"),
            crlf({log[1], "ZED ZULU  and off at :  ", log[4]}));
}

TEST_F(StatisticsRunTest, TwoLogonsInARowAndALoweredHostCount) {
  const std::vector<std::string> log = {
      logRecord("JANE ROE from DAYTON on at 09:00"),
      logRecord("     Msg # 1"),
      logRecord("CAROL KING from SALEM on at 09:20"),  // Jane is saved here
      logRecord("     Msg # 2"),
      logRecord("     Msg # 3"),
      logRecord("BOB SMITH from RENO on at 09:40"),    // Carol: host says 0 calls
      logRecord("     Msg # 4"),                       // Bob is saved at the end of the log
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  // Carol's stored 7 calls are more than the host's 0: her messages restart at
  // 0 (also the two of this call) and her calls become 1.
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 9, 4, testing::kRatio0_375),
                                             statRecord("CAROL KING", 1, 0, testing::kRatio0_857)}));
}

TEST_F(StatisticsRunTest, LogonDeniedEndsNothing) {
  const std::vector<std::string> log = {
      logRecord("BOB SMITH from RENO on at 10:00"),
      logRecord("BOB SMITH from RENO off at LOGON DENIED"),
      logRecord("     Msg # 7"),
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 9, 4, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  EXPECT_EQ(fp.dir.read("CALL.LOG"), crlf({log[0], log[1]}));
}

TEST_F(StatisticsRunTest, TextsWithoutFromOrMarksAreTakenWhole) {
  fp.dir.write("USERS", concat({hostRecord("Jane Roe", 5), hostRecord("JANE ROE ON AT 8", 2)}));
  const std::vector<std::string> log = {
      logRecord("JANE ROE on at 8"),           // the whole text is the name
      logRecord("     Msg # 1"),
      logRecord("  A note without the mark"),  // no keyword: nothing happens
      timedRecord("  note >> here Paged", "11:05"),
      logRecord("  gone off at"),
  };
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"),
            concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5), statRecord("JANE ROE ON AT 8", 2, 1)}));
  EXPECT_EQ(fp.dir.read("CALL.LOG"),
            crlf({log[0], log[3], "gone off at" + std::string(51, ' ') + " and off at 11:05"}));
  EXPECT_EQ(fp.dir.read("EXCERPT"), crlf({"JANE ROE ON AT 8: note "}));

  // With "note" as the excerpt keyword, a text without ">>" is taken whole.
  std::vector<std::string> keywords = testing::standardKeywords();
  keywords[3] = "note";
  fp.dir.write("EXCERPT", "");
  ASSERT_EQ(run({concat(log)}, keywords), 0);
  EXPECT_EQ(fp.dir.read("EXCERPT"),
            crlf({"JANE ROE ON AT 8: A note without the mark" + std::string(39, ' '),
                       "JANE ROE ON AT 8: note "}));
}

TEST_F(StatisticsRunTest, MessagesStopAt32767) {
  fp.dir.write("USERSTAT", statRecord("JANE ROE", 4, 32766));
  std::vector<std::string> log = {logRecord("JANE ROE from DAYTON on at 09:00")};
  for (int i = 0; i < 3; ++i) log.push_back(logRecord("     Msg # 1"));
  ASSERT_EQ(run({concat(log)}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT").substr(0, 64), statRecord("JANE ROE", 5, 32767));
}

TEST_F(StatisticsRunTest, EachLogStartsWithNobodyCurrent) {
  const std::string first = concat({logRecord("JANE ROE from DAYTON on at 23:50"),
                                    logRecord("     Msg # 1")});
  // Bob's message comes before his logon in the next log: it counts for nobody.
  const std::string second = concat({logRecord("     Msg # 2"),
                                     logRecord("BOB SMITH from RENO on at 00:10"),
                                     logRecord("     Msg # 3"), "     Msg # 4"});
  ASSERT_EQ(run({first, "too short", second}), 0) << fp.console.output;
  EXPECT_EQ(fp.dir.read("USERSTAT"), concat({statRecord("JANE ROE", 5, 11, testing::kRatio2_5),
                                             statRecord("BOB SMITH", 9, 5, testing::kRatio0_375),
                                             statRecord("CAROL KING", 7, 6, testing::kRatio0_857)}));
  // The short last record of a log is read as far as the file goes.
  const std::string& out = fp.console.output;
  EXPECT_NE(out.find("\r\n 2::     Msg # 1" + std::string(52, ' ') + "\r\n 1::     Msg # 2"),
            std::string::npos);
  EXPECT_NE(out.find("\r\n 4::     Msg # 4\r\n"), std::string::npos);
  EXPECT_EQ(out.find("too short"), std::string::npos);
}


// One pass of StatisticsRun itself over logs, read partRecords at a time,
// on the files of dir (USERS and USERSTAT there already).
struct Pass {
  std::string console, callLog, excerpts, stats;
  bool operator==(const Pass&) const = default;
};

Pass passInParts(const testing::TempDir& dir, FileSystem& fs, const std::vector<std::string>& logs,
                 size_t partRecords, bool excerptsInCallLog, testing::FakeConsole& console) {
  EventKeywordTable keywords;
  const std::vector<std::string> standard = testing::standardKeywords();
  std::copy(standard.begin(), standard.end(), keywords.begin());
  const KeywordMatcher matcher(keywords);
  const HostUsers host = loadHostUsers(fs, "USERS");
  StatsFile stats;
  stats.load(fs);
  const int64_t hostLastRead = stats.rebuild(host);
  TextWriter callLog, excerptFile;
  check(callLog.create(fs, "CALL.LOG"));
  if (!excerptsInCallLog) check(excerptFile.create(fs, "EXCERPT"));
  StatisticsRun run(console, matcher, host, stats, callLog, excerptsInCallLog ? callLog : excerptFile,
                    hostLastRead, partRecords);
  for (size_t i = 0; i < logs.size(); ++i) {
    dir.write("LOG" + std::to_string(i + 1), logs[i]);
    run.processCallersLog(fs, "LOG" + std::to_string(i + 1));
  }
  check(callLog.close());
  if (!excerptsInCallLog) check(excerptFile.close());
  stats.writeWork();
  return {console.output, dir.read("CALL.LOG"), excerptsInCallLog ? "" : dir.read("EXCERPT"),
          dir.read("USERSTAT.$$$")};
}

// The records of a log are handled alike however many are read at a time:
// the same console, call log, excerpt file and USERSTAT, the parts' edges
// falling on logons, ends of call and the short last record alike.
TEST(StatisticsRunParts, AnyPartSizeGivesTheSameRun) {
  const std::vector<std::string> logs = {mixedLog(1, 300), mixedLog(2, 7) + "     Msg # 9",
                                         mixedLog(3, 150)};
  for (bool shared : {false, true}) {
    std::optional<Pass> whole;
    for (size_t part : {kPartRecords, size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
      SCOPED_TRACE(::testing::Message() << "part " << part << (shared ? ", excerpts in the call log" : ""));
      testing::TempDir dir;
      dir.write("USERS", concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9),
                                 hostRecord("Carol King", 0)}));
      dir.write("USERSTAT", concat({statRecord("JANE ROE", 4, 10, testing::kRatio2_5)}));
      const std::unique_ptr<FileSystem> fs = makePosixFileSystem(dir.path());
      testing::FakeConsole console;
      const Pass pass = passInParts(dir, *fs, logs, part, shared, console);
      if (!whole) {
        whole = pass;
        ASSERT_EQ(std::count(pass.console.begin(), pass.console.end(), '\n'), 458);
        ASSERT_GT(pass.callLog.size(), 10000u);
        continue;
      }
      EXPECT_EQ(pass, *whole);
    }
  }
}

// The real files, except that the disk fills up once `room` more bytes have
// gone to the file `name`: the write that would pass it fails as a full disk,
// with none of its bytes written, and so does every write to it after.
// handed holds every byte the program gave to be written to that file, those
// of the failed write included.
class FillingFileSystem : public FileSystem {
 public:
  FillingFileSystem(FileSystem& inner, std::string name, uint64_t room)
      : inner_(inner), name_(std::move(name)), room_(room) {}
  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    std::unique_ptr<File> inner;
    Status s = inner_.open(name, mode, &inner);
    if (!s.ok() || name != name_) {
      *file = std::move(inner);
      return s;
    }
    *file = std::make_unique<FillingFile>(std::move(inner), *this);
    return s;
  }
  Status remove(const std::string& name) override { return inner_.remove(name); }
  Status rename(const std::string& from, const std::string& to) override {
    return inner_.rename(from, to);
  }
  Status probe(const std::string& name) override { return inner_.probe(name); }
  Status makeDirectory(const std::string& name) override { return inner_.makeDirectory(name); }
  bool isDirectory(const std::string& name) override { return inner_.isDirectory(name); }

  std::string handed;

 private:
  class FillingFile : public File {
   public:
    FillingFile(std::unique_ptr<File> inner, FillingFileSystem& fs)
        : inner_(std::move(inner)), fs_(fs) {}
    Status read(uint64_t o, void* b, size_t n, size_t* got) override {
      return inner_->read(o, b, n, got);
    }
    Status write(uint64_t o, const void* d, size_t n) override {
      return fs_.take(d, n) ? inner_->write(o, d, n) : Status::failure(kDiskFull, fs_.name_);
    }
    Status append(const void* d, size_t n) override {
      return fs_.take(d, n) ? inner_->append(d, n) : Status::failure(kDiskFull, fs_.name_);
    }
    Status size(uint64_t* bytes) override { return inner_->size(bytes); }
    Status sync() override { return inner_->sync(); }
    Status lock() override { return inner_->lock(); }
    Status unlock() override { return inner_->unlock(); }
    Status tryLock(bool* taken) override { return inner_->tryLock(taken); }

   private:
    std::unique_ptr<File> inner_;
    FillingFileSystem& fs_;
  };

  // Whether n more bytes fit; the disk stays full once a write did not.
  bool take(const void* data, size_t n) {
    handed.append(static_cast<const char*>(data), n);
    if (full_ || n > room_) return !(full_ = true);
    room_ -= n;
    return true;
  }

  FileSystem& inner_;
  std::string name_;
  uint64_t room_;
  bool full_ = false;
};

// The first n lines (CR LF) of text.
std::string firstLines(const std::string& text, size_t n) {
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
  return text.substr(0, at);
}

// A full disk stops the pass at the record whose line the failed write
// carried: the console shows every record up to that one and none after it,
// and the lines handed to the disk are exactly those of the records shown.
TEST(StatisticsRunParts, AFullDiskStopsTheConsoleAtTheRecordWhoseLineFailed) {
  const struct {
    const char* what;
    const char* record;      // every record of the log
    const char* workFile;    // the file whose disk fills up
    const char* resultFile;  // the file its lines go to at the commit
    uint64_t room;
  } cases[] = {
      {"the call log, full at once", "     Downloaded GAME.ZIP", "CALLLOG.$$$", "CALL.LOG", 0},
      {"the call log, full after 100,000 bytes", "     Downloaded GAME.ZIP", "CALLLOG.$$$",
       "CALL.LOG", 100000},
      {"the excerpt file, full at once", "     A comment on the arena door and the files >> nice",
       "EXCERPT.$$$", "EXCERPT", 0},
  };
  const int records = 3000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    for (int i = 0; i < records; ++i) log += timedRecord(c.record, "21:" + std::to_string(10 + i % 50));
    auto setUp = [&](const testing::TempDir& dir) {
      dir.write("USERS", concat({hostRecord("Jane Roe", 5), hostRecord("Bob Smith", 9)}));
      testing::writeRunFiles(dir, {log});
    };
    testing::FakePlatform whole;
    setUp(whole.dir);
    Platform wp = whole.platform();
    ASSERT_EQ(runTally(wp, {"CALLERS.LST", "1"}), 0);
    const std::string lines = whole.dir.read(c.resultFile);

    testing::FakePlatform fp;
    setUp(fp.dir);
    FillingFileSystem fs(*fp.files, c.workFile, c.room);
    Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
    ASSERT_EQ(runTally(p, {"CALLERS.LST", "1"}), 1);
    const auto shown = static_cast<size_t>(std::count(fs.handed.begin(), fs.handed.end(), '\n'));
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, static_cast<size_t>(records));
    EXPECT_EQ(fs.handed, firstLines(lines, shown));
    // The banner's six lines, then the records.
    EXPECT_EQ(fp.console.output, firstLines(whole.console.output, 6 + shown) + "Disk full (61): " +
                                     c.workFile + "\r\n");
  }
}

}  // namespace
}  // namespace vel
