// The built VELTALLY over damaged configuration files and a host directory
// that is not what VELROSTR.DEF says: each row stops with the platform's
// message before USERSTAT is touched, and leaves every file as it was (beside
// the run's lock file).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/testing/child_process.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::crlf;

const std::string kBanner = crlf(
    {"", "", "VELTALLY version 1.3 - caller statistics and THE HIT LIST",
     "Written for RBBS sysops by the Velmora developers",
     "Free to copy and pass on unchanged; never for a fee.", ""});

void makeDirectory(const testing::TempDir& dir, const std::string& name) {
  std::filesystem::remove(dir.file(name));
  std::filesystem::create_directory(dir.file(name));
}

TEST(VeltallyDamagedInput, StopsBeforeUserstatWithThePlatformsMessage) {
  const std::string longLine(100000, 'K');
  struct Row {
    const char* what;
    std::function<void(const testing::TempDir&)> damage;
    std::string count;    // the command line's count word
    std::string message;  // the console's last line
    bool needsNonRoot = false;
  } rows[] = {
      {"no callers list", [](const auto& d) { std::filesystem::remove(d.file("CALLERS.LST")); }, "1",
       "File not found (53): CALLERS.LST"},
      {"a callers list shorter than the count", [](const auto&) {}, "3",
       "Input past end of file (62): CALLERS.LST"},
      {"a callers list that is a directory", [](const auto& d) { makeDirectory(d, "CALLERS.LST"); },
       "1", "Path/File access error (75): CALLERS.LST"},
      {"no VELROSTR.DEF", [](const auto& d) { std::filesystem::remove(d.file("VELROSTR.DEF")); }, "1",
       "File not found (53): VELROSTR.DEF"},
      {"an empty VELROSTR.DEF", [](const auto& d) { d.write("VELROSTR.DEF", ""); }, "1",
       "Input past end of file (62): VELROSTR.DEF"},
      {"VELROSTR.DEF cut inside its second field",
       [](const auto& d) { d.write("VELROSTR.DEF", "USERS,BULL"); }, "1",
       "Input past end of file (62): VELROSTR.DEF"},
      {"VELROSTR.DEF without read permission",
       [](const auto& d) { ::chmod(d.file("VELROSTR.DEF").c_str(), 0200); }, "1",
       "Permission denied (70): VELROSTR.DEF", true},
      {"VELTALLY.DAT of one line of 100,000 characters",
       [&](const auto& d) { d.write("VELTALLY.DAT", longLine + "\r\n"); }, "1",
       "Input past end of file (62): VELTALLY.DAT"},
      {"VELTALLY.DAT of ten lines without CR",
       [](const auto& d) { d.write("VELTALLY.DAT", "off at\nSleep\nMsg #\n>>\n on at\nA\nB\nC\nD\nE\n"); },
       "1", "Input past end of file (62): VELTALLY.DAT"},
      {"USERS on a drive that is not mapped",
       [](const auto& d) { d.write("VELROSTR.DEF", "Q:\\RBBS\\USERS,BULLET,CALL.LOG,EXCERPT\r\n"); },
       "1", "Path not found (76): Q:\\RBBS\\USERS"},
      {"USERS is a directory", [](const auto& d) { makeDirectory(d, "USERS"); }, "1",
       "Path/File access error (75): USERS"},
      {"the call log on a drive that is not mapped",
       [](const auto& d) { d.write("VELROSTR.DEF", "USERS,BULLET,Q:\\CALL.LOG,EXCERPT\r\n"); }, "1",
       "Path not found (76): Q:\\CALL.LOG"},
  };
  const bool root = ::geteuid() == 0;
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.needsNonRoot && root) continue;  // root reads a file whatever its permissions
    testing::TempDir dir;
    testing::writeRunFiles(dir, {testing::concat({testing::logRecord("JOHN DOE from AUSTIN on at 21:00"),
                                                  testing::logRecord("     Msg # 12 left for ALL")})});
    dir.write("USERS", testing::hostRecord("JOHN DOE", 12) + testing::hostRecord("JANE ROE", 5));
    dir.write("USERSTAT", testing::statRecord("JOHN DOE", 11, 30, testing::kRatio2_5) +
                              testing::statRecord("JANE ROE", 5, 1, testing::kRatio0_2));
    row.damage(dir);
    const auto before = dir.files();
    testing::ChildOptions o;
    o.argv = {VELTALLY_PATH, "CALLERS.LST", row.count};
    o.dir = dir.path();
    o.errorsToOutput = false;
    o.clockAt = "1991-03-04 10:00:00";
    const auto result = testing::runWithInput(o, "");
    ::chmod(dir.file("VELROSTR.DEF").c_str(), 0644);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.output, kBanner + row.message + "\r\n");
    // Only the run's lock file, empty, is new.
    auto expected = before;
    expected["VELTALLY.LCK"] = "";
    EXPECT_EQ(dir.files(), expected);
  }
}

}  // namespace
}  // namespace vel
