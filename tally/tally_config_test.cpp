#include "tally/tally_config.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::crlf;

// The failure an operation raises, as the run would report it.
template <typename F>
std::string failureOf(F&& f) {
  try {
    f();
  } catch (const ProgramFailure& failure) {
    return failure.status.platformMessage();
  }
  return "no failure";
}

TEST(TallyCommand, SplitsAtTheFirstBlank) {
  struct Case {
    std::vector<std::string> args;
    std::string listFile;
    int64_t count;
  } cases[] = {
      {{"CALLERS.LST", "2"}, "CALLERS.LST", 2},
      {{"C:\\RBBS\\LIST", "12"}, "C:\\RBBS\\LIST", 12},
      {{"LIST", "0"}, "LIST", 0},
      {{"LIST", "007"}, "LIST", 7},
      {{"LIST", " 3 "}, "LIST", 3},  // blanks around the count, as a DOS command tail has them
      {{"LIST", "99999999999999999999"}, "LIST", INT64_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    TallyCommand t;
    std::string error;
    ASSERT_TRUE(parseTallyCommand(c.args, &t, &error)) << error;
    EXPECT_EQ(t.listFile, c.listFile);
    EXPECT_EQ(t.count, c.count);
  }
}

// Anything but a whole number from 0 up is refused, so that a typo never
// counts no log while it ends as a whole run.
TEST(TallyCommand, ACountThatIsNotAWholeNumberIsRefused) {
  const std::string notWhole = "the count of callers logs must be a whole number from 0 up, not ";
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"CALLERS.LST", "x"}, notWhole + "\"x\""},
      {{"CALLERS.LST", "l"}, notWhole + "\"l\""},
      {{"CALLERS.LST", "-1"}, notWhole + "\"-1\""},
      {{"CALLERS.LST", "+1"}, notWhole + "\"+1\""},
      {{"CALLERS.LST", "1.5"}, notWhole + "\"1.5\""},
      {{"CALLERS.LST", "2x"}, notWhole + "\"2x\""},
      {{"CALLERS.LST", ""}, notWhole + "\"\""},
      {{"CALLERS.LST", "1", "2"}, notWhole + "\"1 2\""},
      {{"CALLERS.LST"}, "the command line needs <listfile> and <count>"},
      {{}, "the command line needs <listfile> and <count>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    TallyCommand t;
    std::string error;
    EXPECT_FALSE(parseTallyCommand(c.args, &t, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(CallersList, TheFirstCountLinesNameTheLogs) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  dir.write("LIST", crlf({"C:\\RBBS\\CALLERS", "  CALLERS.OLD  ", "UNUSED"}));
  EXPECT_EQ(readCallersList(*fs, {"LIST", 2}),
            (std::vector<std::string>{"C:\\RBBS\\CALLERS", "CALLERS.OLD"}));
  EXPECT_EQ(readCallersList(*fs, {"LIST", 0}), std::vector<std::string>{});
  EXPECT_EQ(failureOf([&] { readCallersList(*fs, {"LIST", 4}); }),
            "Input past end of file (62): LIST");
  EXPECT_EQ(failureOf([&] { readCallersList(*fs, {"NOLIST", 1}); }),
            "File not found (53): NOLIST");
}

TEST(StatsConfig, FourInputFields) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  dir.write("VELROSTR.DEF", "C:\\RBBS\\USERS\r\n\"\"\r\n \"CALL,LOG\" , EXCERPT.TXT \r\n");
  StatsConfig c = readStatsConfig(*fs);
  EXPECT_EQ(c.usersFile, "C:\\RBBS\\USERS");
  EXPECT_EQ(c.bulletinFile, "");
  EXPECT_EQ(c.callLogFile, "CALL,LOG");
  EXPECT_EQ(c.excerptFile, "EXCERPT.TXT");

  dir.write("VELROSTR.DEF", "USERS,BULLET,CALL.LOG\r\n");
  EXPECT_EQ(failureOf([&] { readStatsConfig(*fs); }), "Input past end of file (62): VELROSTR.DEF");
  std::remove(dir.file("VELROSTR.DEF").c_str());
  EXPECT_EQ(failureOf([&] { readStatsConfig(*fs); }), "File not found (53): VELROSTR.DEF");
}

TEST(KeywordTable, ElevenWholeLines) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  std::vector<std::string> lines = {" off at ", "", "Msg, #", "\"q\"", "e", "f",
                                    "g", "h", "i", "j", "k "};
  dir.write("VELTALLY.DAT", crlf(lines) + "twelfth\r\n");
  EventKeywordTable t = readKeywordTable(*fs);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.end()), lines);

  lines.pop_back();
  dir.write("VELTALLY.DAT", crlf(lines));
  EXPECT_EQ(failureOf([&] { readKeywordTable(*fs); }), "Input past end of file (62): VELTALLY.DAT");
}

}  // namespace
}  // namespace vel
