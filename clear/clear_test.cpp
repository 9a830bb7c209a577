// VELCLEAR: the dialogue, the running progress line, and that only bytes
// 48-49 of each caller's record change.
#include "clear/clear.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "clear/clear_test_records.h"
#include "common/testing/fakes.h"
#include "common/testing/child_process.h"
#include "common/testing/fault_file_system.h"
#include "common/testing/file_fault.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::FakePlatform;
using testing::byteVector;
using testing::FaultyFileSystem;

using testing::cleared;
using testing::userRecord;
const char* const kDialogue = testing::kClearDialogue;

class ClearTest : public ::testing::Test {
 protected:
  int run(const std::string& typed, FileSystem* fs = nullptr) {
    fp.keyboard.type(typed);
    Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs ? *fs : *fp.files, fp.waiter};
    return runClear(p, {});
  }
  FakePlatform fp;
};

TEST_F(ClearTest, ThreeRecordsAndAPartOneKeepEveryByteButTheCallCounts) {
  const std::string r1 = userRecord("JOHN DOE", 42, 1);
  const std::string r2 = userRecord("JANE ROE", 0x1234, 2);
  const std::string r3 = userRecord("SYSOP", -1, 3);
  const std::string tail = userRecord("PARTIAL RECORD", 99, 4).substr(0, 100);
  fp.dir.write("USERS", r1 + r2 + r3 + tail);
  EXPECT_EQ(run("y\r"), 0);

  const std::string after = fp.dir.read("USERS");
  ASSERT_EQ(after.size(), 3u * 128 + 100);
  EXPECT_EQ(after, cleared(r1) + cleared(r2) + cleared(r3) + tail);
  EXPECT_EQ(after.substr(48, 2), std::string("\x00\x00", 2));  // was 2A 00: 42 calls
  EXPECT_EQ(fp.console.output,
            std::string(kDialogue) + " 1  *  2  *  3  * \r\n\r\nAll done!\r\n");
}

TEST_F(ClearTest, OnlyAnAnswerBeginningWithYGoesOn) {
  for (const char* yes : {"y", "Yes", "YES", "  yes", "\"y\""}) {
    SCOPED_TRACE(yes);
    fp.dir.write("USERS", userRecord("JOHN DOE", 42, 1));
    fp.console.output.clear();
    EXPECT_EQ(run(std::string(yes) + "\r"), 0);
    EXPECT_EQ(fp.dir.read("USERS"), cleared(userRecord("JOHN DOE", 42, 1)));
  }
  for (const char* no : {"n", "No", "", "   ", "x", "\"\"", ",y"}) {
    SCOPED_TRACE(no);
    const std::string before = userRecord("JOHN DOE", 42, 1);
    fp.dir.write("USERS", before);
    fp.console.output.clear();
    FaultyFileSystem watched(*fp.files);
    EXPECT_EQ(run(std::string(no) + "\r", &watched), 0);
    EXPECT_TRUE(watched.opened.empty());  // USERS is not even opened
    EXPECT_EQ(fp.dir.read("USERS"), before);
    EXPECT_EQ(fp.console.output, kDialogue);
  }
}

TEST_F(ClearTest, ARefusalInADirectoryWithoutUsersCreatesNothing) {
  EXPECT_EQ(run("n\r"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(fp.dir.path()));
  EXPECT_EQ(run(""), 0);  // the input ends at the question
  EXPECT_TRUE(std::filesystem::is_empty(fp.dir.path()));
}

TEST_F(ClearTest, AMissingUsersFileStopsTheRunAndNothingIsCreated) {
  EXPECT_EQ(run("y\r"), 1);
  EXPECT_TRUE(std::filesystem::is_empty(fp.dir.path()));
  EXPECT_EQ(fp.console.output, std::string(kDialogue) + "File not found (53): USERS\r\n");
}

TEST_F(ClearTest, EmptySlotsAreShownButLeftAsTheyAre) {
  const std::string blank(128, ' ');                  // a slot the host blanked
  const std::string zeros(128, '\0');                 // a part the host never wrote
  std::string blankName = userRecord("", 7, 5);       // no name, other bytes in use
  const std::string r1 = userRecord("JOHN DOE", 3, 1);
  const std::string r5 = userRecord(" LEADING BLANK", 9, 6);
  fp.dir.write("USERS", r1 + blank + zeros + blankName + r5);
  EXPECT_EQ(run("y\r"), 0);
  EXPECT_EQ(fp.dir.read("USERS"), cleared(r1) + blank + zeros + blankName + cleared(r5));
  EXPECT_EQ(fp.console.output,
            std::string(kDialogue) + " 1  *  2   3   4   5  * \r\n\r\nAll done!\r\n");
}

TEST(ClearSlots, ASlotIsEmptyWhenItsNameHoldsOnlyBlanksAndZeroBytes) {
  EXPECT_TRUE(isEmptyUserSlot(byteVector(std::string(128, ' '))));
  EXPECT_TRUE(isEmptyUserSlot(byteVector(std::string(128, '\0'))));
  EXPECT_TRUE(isEmptyUserSlot(byteVector(std::string(31, ' ') + std::string(97, 'x'))));
  EXPECT_FALSE(isEmptyUserSlot(byteVector(std::string(30, ' ') + std::string(98, 'x'))));
  EXPECT_FALSE(isEmptyUserSlot(byteVector("A" + std::string(127, ' '))));
  EXPECT_TRUE(isEmptyUserSlot(byteVector(std::string(15, ' ') + std::string(16, '\0') +
                                    std::string(97, 'x'))));
}

TEST_F(ClearTest, TheProgressLineBreaksBeforeAnItemThatWouldPassColumnEighty) {
  std::string users;
  for (int r = 1; r <= 20; ++r) users += userRecord("CALLER " + std::to_string(r), r, r);
  fp.dir.write("USERS", users);
  EXPECT_EQ(run("y\r"), 0);
  EXPECT_EQ(fp.console.output,
            std::string(kDialogue) +
                " 1  *  2  *  3  *  4  *  5  *  6  *  7  *  8  *  9  *  10  *  11  *  12  * \r\n"
                " 13  *  14  *  15  *  16  *  17  *  18  *  19  *  20  * \r\n"
                "\r\n"
                "All done!\r\n");
}

TEST_F(ClearTest, AFailureStopsWithThePlatformsMessage) {
  const std::string before = userRecord("JOHN DOE", 42, 1) + userRecord("JANE ROE", 5, 2);
  fp.dir.write("USERS", before);
  {
    FaultyFileSystem faulty(*fp.files);
    faulty.failOpen[kUsersFileName] = kPermissionDenied;
    EXPECT_EQ(run("y\r", &faulty), 1);
    EXPECT_EQ(fp.console.output, std::string(kDialogue) + "Permission denied (70): USERS\r\n");
  }
  {
    fp.console.output.clear();
    FaultyFileSystem faulty(*fp.files);
    faulty.failWrites[kUsersFileName] = kDiskFull;
    EXPECT_EQ(run("y\r", &faulty), 1);
    EXPECT_EQ(fp.console.output, std::string(kDialogue) + " 1  \r\nDisk full (61)\r\n");
  }
  EXPECT_EQ(fp.dir.read("USERS"), before);
}

TEST(ClearProgram, RunsWithItsAnswerOnAPipe) {
  testing::TempDir dir;
  const std::string r1 = userRecord("JOHN DOE", 42, 1);
  const std::string r2 = userRecord("JANE ROE", 300, 2);
  dir.write("USERS", r1 + r2 + "tail");
  auto result = testing::runWithInput({.argv = {VELCLEAR_PATH}, .dir = dir.path()}, "Yes\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, std::string(kDialogue) + "Yes\r\n 1  *  2  * \r\n\r\nAll done!\r\n");
  EXPECT_EQ(dir.read("USERS"), cleared(r1) + cleared(r2) + "tail");
}

TEST(ClearProgram, ANoOnAPipeLeavesUsersAlone) {
  testing::TempDir dir;
  auto result = testing::runWithInput({.argv = {VELCLEAR_PATH}, .dir = dir.path()}, "no\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, std::string(kDialogue) + "no\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ClearProgram, ADirectoryInPlaceOfUsersStopsWithStatusOne) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.file("USERS"));
  auto result = testing::runWithInput(
      {.argv = {VELCLEAR_PATH}, .dir = dir.path(), .errorsToOutput = false}, "y\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output, std::string(kDialogue) + "y\r\nPath/File access error (75): USERS\r\n");
}

// The built program in a directory without USERS, in one with an empty one,
// and in one with USERS: the directory before and after, the console, the
// exit status.
TEST(ClearProgram, OnlyAnExistingUsersFileIsReset) {
  const std::string r1 = userRecord("JOHN DOE", 42, 1);
  const struct {
    const char* what;
    std::optional<std::string> before;
    std::optional<std::string> after;
    std::string output;
    int status;
  } cases[] = {
      {"no USERS", std::nullopt, std::nullopt, "y\r\nFile not found (53): USERS\r\n", 1},
      {"empty USERS", "", "", "y\r\n\r\n\r\nAll done!\r\n", 0},
      {"one caller", r1, cleared(r1), "y\r\n 1  * \r\n\r\nAll done!\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    if (c.before) dir.write("USERS", *c.before);
    auto result = testing::runWithInput({.argv = {VELCLEAR_PATH}, .dir = dir.path(), .errorsToOutput = false}, "y\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.output, std::string(kDialogue) + c.output);
    if (c.after) {
      EXPECT_EQ(dir.read("USERS"), *c.after);
    } else {
      EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
  }
}

// Killed at every operation that changes a file (a record write half done
// included), the built program leaves every record whole: reset, or as it
// was, the reset ones first; a rerun completes the reset.
TEST(ClearProgram, KilledAtAnyPointARerunCompletesTheReset) {
  // Enough records that the run has over a hundred points to be killed at.
  constexpr int kRecords = 110;
  std::vector<std::string> records;
  std::string before, after;
  for (int r = 1; r <= kRecords; ++r) {
    records.push_back(userRecord("CALLER " + std::to_string(r), 300 + r, r));
    before += records.back();
    after += cleared(records.back());
  }
  // A rerun shows what one uninterrupted run over the same file shows.
  testing::TempDir wholeDir;
  wholeDir.write("USERS", before);
  const std::string wholeRun =
      testing::runWithInput({.argv = {VELCLEAR_PATH}, .dir = wholeDir.path()}, "y\n").output;
  ASSERT_EQ(wholeDir.read("USERS"), after);
  int kills = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE(at);
    testing::TempDir dir;
    dir.write("USERS", before);
    auto stopped = testing::runWithInput(
        {.argv = {VELCLEAR_PATH}, .dir = dir.path(), .env = testing::withFileFault({}, "kill@" + std::to_string(at))},
        "y\n");
    if (stopped.exitStatus == 0) {
      EXPECT_EQ(dir.read("USERS"), after);
      break;  // every operation of the run has had its kill
    }
    ASSERT_EQ(stopped.exitStatus, -1) << stopped.output;
    ++kills;
    const std::string left = dir.read("USERS");
    ASSERT_EQ(left.size(), before.size());
    size_t reset = 0;
    while (reset < records.size() && left.substr(reset * 128, 128) == cleared(records[reset])) ++reset;
    EXPECT_EQ(left.substr(reset * 128), before.substr(reset * 128));

    auto rerun = testing::runWithInput({.argv = {VELCLEAR_PATH}, .dir = dir.path()}, "y\n");
    EXPECT_EQ(rerun.exitStatus, 0);
    EXPECT_EQ(rerun.output, wholeRun);
    EXPECT_EQ(dir.read("USERS"), after);
  }
  EXPECT_GE(kills, 100) << kills;
}

TEST(ClearProgram, RunsOnATerminal) {
  testing::TempDir dir;
  const std::string r1 = userRecord("JOHN DOE", 42, 1);
  dir.write("USERS", r1);
  auto result = testing::runOnTerminal({.argv = {VELCLEAR_PATH}, .dir = dir.path()},
                                       {{"Do you wish to do this? ", "y\r"}});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("USERS"), cleared(r1));
  // The terminal echoes the answer; its output processing makes each LF a CR LF.
  EXPECT_EQ(result.output,
            "VELCLEAR Version 1.1  Free to copy and pass on unchanged; never for a fee.\r\r\n\r\r\n"
            "This will reset the # of calls each user has made to 0.\r\r\n"
            "Do you wish to do this? y\r\n 1  * \r\r\n\r\r\nAll done!\r\r\n");
}

}  // namespace
}  // namespace vel
