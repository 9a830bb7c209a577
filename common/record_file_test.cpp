#include "common/record_file.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/text_file.h"

namespace vel {
namespace {

TEST(RecordCount, TheThreeRules) {
  struct Case {
    uint64_t length;
    int record;
    CountRule rule;
    int64_t count;
  } cases[] = {
      {0, 104, CountRule::kHalfAdded, 0},         {104 * 3, 104, CountRule::kHalfAdded, 3},
      {104 * 3 + 51, 104, CountRule::kHalfAdded, 3}, {104 * 3 + 52, 104, CountRule::kHalfAdded, 4},
      {128 * 3 + 63, 128, CountRule::kHalfAdded, 3}, {128 * 3 + 64, 128, CountRule::kHalfAdded, 4},
      {0, 64, CountRule::kWholeLessOneAdded, 0},  {1, 64, CountRule::kWholeLessOneAdded, 1},
      {128, 64, CountRule::kWholeLessOneAdded, 2}, {129, 64, CountRule::kWholeLessOneAdded, 3},
      {3 * 128 + 100, 128, CountRule::kNothingAdded, 3}, {127, 128, CountRule::kNothingAdded, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(recordCount(c.length, c.record, c.rule), c.count);
  }
}

TEST(RecordFile, OpenCreatesAndNeverTruncates) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  RecordFile f;
  ASSERT_TRUE(f.open(*fs, "NEW", 33).ok());
  EXPECT_TRUE(dir.exists("NEW"));
  f.close();
  dir.write("OLD", std::string(100, 'x'));
  ASSERT_TRUE(f.open(*fs, "OLD", 33).ok());
  std::vector<uint8_t> rec(33, ' ');
  ASSERT_TRUE(f.write(2, rec).ok());
  f.close();
  EXPECT_EQ(dir.read("OLD"), std::string(33, 'x') + std::string(33, ' ') + std::string(34, 'x'));
}

TEST(RecordFile, ReadsShortAndMissingRecords) {
  testing::TempDir dir;
  dir.write("F", "abcdefghij");
  auto fs = makePosixFileSystem(dir.path());
  RecordFile f;
  ASSERT_TRUE(f.open(*fs, "F", 4).ok());
  std::vector<uint8_t> b;
  ASSERT_TRUE(f.read(3, &b).ok());
  EXPECT_EQ(std::string(b.begin(), b.end()), "ij");
  ASSERT_TRUE(f.read(5, &b).ok());
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(f.read(0, &b).code(), kBadRecordNumber);
}

TEST(RecordFile, WritingPastTheEndExtendsTheFile) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  RecordFile f;
  ASSERT_TRUE(f.create(*fs, "F", 2).ok());
  std::vector<uint8_t> rec = {0x0A, 0x00};
  ASSERT_TRUE(f.write(3, rec).ok());
  uint64_t len = 0;
  ASSERT_TRUE(f.fileLength(&len).ok());
  EXPECT_EQ(len, 6u);
}

TEST(TextFiles, LinesEndInCrLfAndLogsAreAppended) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  TextWriter w;
  ASSERT_TRUE(w.create(*fs, "A.TXT").ok());
  ASSERT_TRUE(w.line("ONE").ok());
  ASSERT_TRUE(w.text("TW").ok());
  ASSERT_TRUE(w.line("O").ok());
  ASSERT_TRUE(w.close().ok());
  ASSERT_TRUE(w.openAppend(*fs, "A.TXT").ok());
  ASSERT_TRUE(w.line("THREE").ok());
  ASSERT_TRUE(w.close().ok());
  EXPECT_EQ(dir.read("A.TXT"), "ONE\r\nTWO\r\nTHREE\r\n");
  ASSERT_TRUE(w.create(*fs, "A.TXT").ok());
  ASSERT_TRUE(w.close().ok());
  EXPECT_EQ(dir.read("A.TXT"), "");
}

TEST(TextFiles, LineReaderAcceptsEveryLineEnd) {
  LineReader r("a\r\nb\nc\rd");
  std::string l;
  for (const char* want : {"a", "b", "c", "d"}) {
    ASSERT_TRUE(r.readLine(&l).ok());
    EXPECT_EQ(l, want);
  }
  EXPECT_EQ(r.readLine(&l).code(), kInputPastEnd);
}

TEST(TextFiles, FileExistsIsFalseOnlyForAFileThatIsNotFound) {
  testing::TempDir dir;
  dir.write("HERE", "");
  auto fs = makePosixFileSystem(dir.path());
  struct Case {
    const char* name;
    int code;
    bool exists;
  } cases[] = {
      {"HERE", 0, true},
      {"here", 0, true},
      {"GONE", 0, false},
      // A missing directory must not read as a missing file.
      {"NODIR\\FILE", kPathNotFound, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool exists = !c.exists;
    EXPECT_EQ(fileExists(*fs, c.name, &exists).code(), c.code);
    EXPECT_EQ(exists, c.exists);
  }
}

}  // namespace
}  // namespace vel
