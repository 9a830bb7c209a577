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
      statRecord("BOB SMITH", 8, 20, 2.5f, kFiller),  // moved from 1 to 2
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
  return concat({statRecord("Jane Roe", 6, 0), statRecord("BOB SMITH", 8, 20, 2.5f, kFiller),
                 blankStat(), statRecord("Al", 3, 0), statRecord("Newuser", 1, 0),
                 statRecord("jane roe", 2, 0)});
}

TEST(Rebuild, CarriesOldRecordsToTheirHostRecords) {
  RebuildResult r = rebuildStats(oldStats(), HostUsers(hostFile()));
  EXPECT_EQ(r.image, expectedStats());
  EXPECT_EQ(r.hostLastRead, 6);  // the last short name read its host record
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

TEST(StatsFile, RebuildReplacesUserstatAndLeavesNoWorkFiles) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  dir.write("USERSTAT", oldStats());
  dir.write("TEMP.$$$", "left by a run stopped while it copied");
  StatsFile stats;
  stats.open(*fs);
  EXPECT_EQ(stats.rebuild(HostUsers(hostFile())), 6);
  EXPECT_EQ(dir.read("USERSTAT"), expectedStats());
  EXPECT_FALSE(dir.exists("TEMP.FIL"));
  EXPECT_FALSE(dir.exists("TEMP.$$$"));
  EXPECT_FALSE(dir.exists("USERSTAT.$$$"));

  // Record writes reach the file at a flush.
  UserStatRecord r = stats.read(2);
  EXPECT_EQ(r.messages, 20);
  r.messages = 21;
  stats.write(2, r);
  stats.write(6, r);
  EXPECT_EQ(dir.read("USERSTAT"), expectedStats());
  stats.flush();
  std::string expected = expectedStats();
  const std::string rewritten = statRecord("BOB SMITH", 8, 21, 2.5f);
  expected.replace(64, 64, rewritten);
  expected.replace(5 * 64, 64, rewritten);
  EXPECT_EQ(dir.read("USERSTAT"), expected);
}

TEST(StatsFile, MissingUserstatIsCreatedEmpty) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  StatsFile stats;
  stats.open(*fs);
  EXPECT_TRUE(dir.exists("USERSTAT"));
  stats.rebuild(HostUsers(hostRecord("Jane Roe", 5)));
  EXPECT_EQ(dir.read("USERSTAT"), statRecord("Jane Roe", 5, 0));
}

TEST(StatsFile, ATempFileLeftByAStoppedRunIsTheStatisticsToRebuildFrom) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  dir.write("TEMP.FIL", oldStats());
  dir.write("USERSTAT", std::string(100, '\0'));  // the stopped run's half-made file
  StatsFile stats;
  stats.open(*fs);
  stats.rebuild(HostUsers(hostFile()));
  EXPECT_EQ(dir.read("USERSTAT"), expectedStats());
  EXPECT_FALSE(dir.exists("TEMP.FIL"));
}

TEST(StatsFile, AFailedRebuildLeavesUserstatAndACompleteTempFile) {
  testing::TempDir dir;
  auto posix = makePosixFileSystem(dir.path());
  dir.write("USERSTAT", oldStats());
  {
    testing::FaultyFileSystem faulty(*posix);
    faulty.failWrites["USERSTAT.$$$"] = kDiskFull;
    StatsFile stats;
    stats.open(faulty);
    try {
      stats.rebuild(HostUsers(hostFile()));
      ADD_FAILURE() << "the rebuild went on";
    } catch (const ProgramFailure& f) {
      EXPECT_EQ(f.status.code(), kDiskFull);
    }
  }
  EXPECT_EQ(dir.read("USERSTAT"), oldStats());
  EXPECT_EQ(dir.read("TEMP.FIL"), oldStats());
  // A later USERSTAT change (a sysop's restore, say) is not what the next run
  // starts from: the copy is.
  dir.write("USERSTAT", "");
  StatsFile stats;
  stats.open(*posix);
  stats.rebuild(HostUsers(hostFile()));
  EXPECT_EQ(dir.read("USERSTAT"), expectedStats());
}

}  // namespace
}  // namespace vel
