#include "tally/stats_file.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fault_file_system.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::blankStat;
using testing::concat;
using testing::hostRecord;
using testing::statRecord;

const std::string kFiller = "FILLER BYTES KEPT AS IS";

// Six host records: a moved caller, a blank slot, a short name, NEWUSER and
// a second record with the name of record 1.
std::string hostFile() {
  return concat({hostRecord("Jane Roe", 5), hostRecord("BOB SMITH", 9), hostRecord("", 0),
                 hostRecord("Al", 3), hostRecord("Newuser", 1), hostRecord("jane roe", 2)});
}

std::string oldStats() {
  return concat({
      statRecord("BOB SMITH", 8, 20, testing::kRatio2_5, kFiller),  // moved from 1 to 2
      statRecord("NEWUSER", 1, 4),                    // dropped
      statRecord("deleted user", 2, 2),               // dropped
      statRecord("JANE ROE", 4, 7),                   // to 1, then replaced by a later one
      statRecord("  Jane Roe", 4, 9),
      statRecord("CAROL KING", 3, 3),                 // not a host caller: dropped
      statRecord("AL", 2, 5),                         // to 4, then fresh: too short
      statRecord("Jane Roe", 6, 0).substr(0, 35),     // a partial last record: the last Jane
  });
}

std::string expectedStats() {
  return concat({statRecord("Jane Roe", 6, 0), statRecord("BOB SMITH", 8, 20, testing::kRatio2_5, kFiller),
                 blankStat(), statRecord("Al", 3, 0), statRecord("Newuser", 1, 0),
                 statRecord("jane roe", 2, 0)});
}

TEST(Rebuild, CarriesOldRecordsToTheirHostRecords) {
  RebuildResult r = rebuildStats(oldStats(), HostUsers(hostFile()));
  EXPECT_EQ(r.image, expectedStats());
  EXPECT_EQ(r.hostLastRead, 6);  // the last short name read its host record
}

// An old record goes to the first host record with its key, also when the
// host record at its own number has the key too.
TEST(Rebuild, AnOldRecordGoesToTheFirstHostRecordWithItsKey) {
  const HostUsers host(concat({hostRecord("Bob Smith", 9), hostRecord("Jane Roe", 5),
                               hostRecord("JANE ROE", 2)}));
  const RebuildResult r = rebuildStats(
      concat({statRecord("BOB SMITH", 8, 3), statRecord("AL", 1, 1), statRecord("JANE ROE", 4, 7)}),
      host);
  EXPECT_EQ(r.image, concat({statRecord("BOB SMITH", 8, 3), statRecord("JANE ROE", 4, 7),
                             statRecord("JANE ROE", 2, 0)}));
}

TEST(Rebuild, EmptyHostFileDropsEverything) {
  RebuildResult r = rebuildStats(oldStats(), HostUsers(""));
  EXPECT_EQ(r.image, "");
  EXPECT_EQ(r.hostLastRead, 0);
  EXPECT_EQ(rebuildStats("", HostUsers(hostFile())).image,
            concat({statRecord("Jane Roe", 5, 0), statRecord("BOB SMITH", 9, 0), blankStat(),
                    statRecord("Al", 3, 0), statRecord("Newuser", 1, 0),
                    statRecord("jane roe", 2, 0)}));
}

TEST(Rebuild, HostRecordLastRead) {
  const HostUsers host(concat({hostRecord("AAA BBB", 1), hostRecord("CCC DDD", 1),
                               hostRecord("EEE FFF", 1)}));
  struct Case {
    std::vector<std::string> old;
    int64_t last;
  } cases[] = {
      {{"EEE FFF", "AAA BBB", "CCC DDD"}, 2},
      {{"EEE FFF", "CCC DDD", "AAA BBB"}, 1},
      {{"AAA BBB", "CCC DDD", "EEE FFF", "ZZZ"}, 3},  // a failed lookup read them all
      {{"CCC DDD", "EEE FFF", "AAA BBB", "NEWUSER"}, 1},  // NEWUSER is not looked up
      {{"AAA BBB", "CCC DDD"}, 3},                    // record 3 was blank: read in the refresh
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old.back());
    std::string old;
    for (const auto& n : c.old) old += statRecord(n, 1, 1);
    EXPECT_EQ(rebuildStats(old, host).hostLastRead, c.last);
  }
}

// The closing mark of TEMP.FIL for oldStats(): 483 bytes and their checksum.
const std::string kOldStatsMark =
    "VELTALLY COPY OF USERSTAT        00000000048364e6c284e725aa00   ";

TEST(StatsFile, TheRebuildKeepsAMarkedCopyAndLeavesUserstatToTheCommit) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  dir.write("USERSTAT", oldStats());
  dir.write("TEMP.$$$", "left by a run stopped while it copied");
  StatsFile stats;
  stats.load(*fs);
  EXPECT_EQ(stats.rebuild(HostUsers(hostFile())), 6);
  // The copy is written; it is put in place with the new records.
  EXPECT_EQ(dir.read("USERSTAT"), oldStats());
  EXPECT_EQ(dir.read("TEMP.$$$"), oldStats() + kOldStatsMark);
  EXPECT_FALSE(dir.exists("TEMP.FIL"));
  EXPECT_FALSE(dir.exists("USERSTAT.$$$"));

  UserStatRecord r = stats.read(2);
  EXPECT_EQ(r.messages, 20);
  r.messages = 21;
  stats.write(2, r);
  stats.write(6, r);
  stats.writeWork();
  std::string expected = expectedStats();
  const std::string rewritten = statRecord("BOB SMITH", 8, 21, testing::kRatio2_5);
  expected.replace(64, 64, rewritten);
  expected.replace(5 * 64, 64, rewritten);
  EXPECT_EQ(dir.read("USERSTAT.$$$"), expected);
  EXPECT_EQ(dir.read("TEMP.FIL"), oldStats() + kOldStatsMark);
  EXPECT_FALSE(dir.exists("TEMP.$$$"));
  EXPECT_EQ(dir.read("USERSTAT"), oldStats());
}

TEST(StatsFile, AMissingUserstatIsEmptyAndNotCreated) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  StatsFile stats;
  stats.load(*fs);
  stats.rebuild(HostUsers(hostRecord("Jane Roe", 5)));
  stats.writeWork();
  EXPECT_FALSE(dir.exists("USERSTAT"));
  EXPECT_EQ(dir.read("TEMP.FIL"),
            "VELTALLY COPY OF USERSTAT        000000000000cbf29ce484222325   ");
  EXPECT_EQ(dir.read("USERSTAT.$$$"), statRecord("Jane Roe", 5, 0));
}

// Only VELTALLY's own whole copy is rebuilt from; any other TEMP.FIL is
// overwritten with the copy of the current USERSTAT.
TEST(StatsFile, OnlyAWholeMarkedCopyInTempFilIsRebuiltFrom) {
  const std::string current = concat({statRecord("JANE ROE", 3, 1), statRecord("BOB SMITH", 2, 2)});
  const std::string fromCurrent = concat({statRecord("JANE ROE", 3, 1), statRecord("BOB SMITH", 2, 2),
                                          blankStat(), statRecord("Al", 3, 0),
                                          statRecord("Newuser", 1, 0), statRecord("jane roe", 2, 0)});
  std::string badSum = oldStats() + kOldStatsMark;
  badSum[100] ^= 1;
  const struct {
    const char* what;
    std::string temp;
    std::string rebuilt;
  } cases[] = {
      {"a whole copy", oldStats() + kOldStatsMark, expectedStats()},
      {"an empty file", "", fromCurrent},
      {"one record", statRecord("JANE ROE", 99, 99), fromCurrent},
      {"another program's text", "TEMPORARY FILE OF ANOTHER PROGRAM\r\n", fromCurrent},
      {"a copy without its mark", oldStats(), fromCurrent},
      {"a copy cut short", (oldStats() + kOldStatsMark).substr(0, 500), fromCurrent},
      {"a copy with a changed byte", badSum, fromCurrent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    auto fs = makePosixFileSystem(dir.path());
    dir.write("USERSTAT", current);
    dir.write("TEMP.FIL", c.temp);
    StatsFile stats;
    stats.load(*fs);
    stats.rebuild(HostUsers(hostFile()));
    stats.writeWork();
    EXPECT_EQ(dir.read("USERSTAT.$$$"), c.rebuilt);
    EXPECT_EQ(dir.read("USERSTAT"), current);
    if (c.rebuilt == fromCurrent) {
      EXPECT_EQ(dir.read("TEMP.FIL"),
                current + "VELTALLY COPY OF USERSTAT        00000000012854e03b5f19910df9   ");
    } else {
      EXPECT_EQ(dir.read("TEMP.FIL"), c.temp);
    }
  }
}

TEST(StatsFile, AFailedCopyLeavesUserstatAndNoTempFile) {
  testing::TempDir dir;
  auto posix = makePosixFileSystem(dir.path());
  dir.write("USERSTAT", oldStats());
  testing::FaultyFileSystem faulty(*posix);
  faulty.failWrites["TEMP.$$$"] = kDiskFull;
  StatsFile stats;
  stats.load(faulty);
  try {
    stats.rebuild(HostUsers(hostFile()));
    ADD_FAILURE() << "the rebuild went on";
  } catch (const ProgramFailure& f) {
    EXPECT_EQ(f.status.code(), kDiskFull);
  }
  EXPECT_EQ(dir.read("USERSTAT"), oldStats());
  EXPECT_FALSE(dir.exists("TEMP.FIL"));
}

}  // namespace
}  // namespace vel
