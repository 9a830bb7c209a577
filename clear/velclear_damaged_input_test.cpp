// The built VELCLEAR over damaged answers and a damaged USERS file: each row
// checks the screen and USERS whole, and that nothing else appears. No row
// may crash or hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "clear/clear_test_records.h"
#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

using testing::cleared;
using testing::userRecord;
const std::string kDialogue = testing::kClearDialogue;

std::string records(int n, bool clear = false, int from = 1) {
  std::string all;
  for (int k = 1; k <= n; ++k) {
    const std::string r = userRecord("CALLER " + std::to_string(k), 10 * k, k);
    all += clear && k >= from ? cleared(r) : r;
  }
  return all;
}

TEST(VelclearDamagedInput, DamagedAnswersAndUsersFiles) {
  const std::string binary = [] {
    std::string b;
    for (int i = 0; i < 256; ++i) b += static_cast<char>((i * 97 + 13) & 0xFF);
    return b;
  }();
  struct Row {
    const char* what;
    std::function<void(testing::TempDir&)> damage;
    std::string typed;
    int exitStatus;
    std::string screen;
    std::string usersAfter;  // "<dir>" for a directory
    int fileBlocks = -1;
    bool needsNonRoot = false;
  } rows[] = {
      {"an empty USERS", [](testing::TempDir& d) { d.write("USERS", ""); }, "y\n", 0,
       kDialogue + "y\r\n\r\n\r\nAll done!\r\n", ""},
      {"USERS of two records and 100 bytes more",
       [](testing::TempDir& d) { d.write("USERS", records(3).substr(0, 356)); }, "y\n", 0,
       kDialogue + "y\r\n 1  *  2  * \r\n\r\nAll done!\r\n",
       records(2, true) + records(3).substr(256, 100)},
      {"USERS of binary bytes: two callers whose names are bytes",
       [&](testing::TempDir& d) { d.write("USERS", binary); }, "y\n", 0,
       kDialogue + "y\r\n 1  *  2  * \r\n\r\nAll done!\r\n", cleared(binary.substr(0, 128)) +
                                                              cleared(binary.substr(128))},
      {"an answer of 100,000 characters beginning with Y",
       [](testing::TempDir& d) { d.write("USERS", records(1)); }, "Y" + std::string(99999, 'E') + "\n",
       0, kDialogue + "Y" + std::string(99999, 'E') + "\r\n 1  * \r\n\r\nAll done!\r\n",
       records(1, true)},
      {"an answer without its line end",
       [](testing::TempDir& d) { d.write("USERS", records(1)); }, "y", 0,
       kDialogue + "y\r\n 1  * \r\n\r\nAll done!\r\n", records(1, true)},
      {"an answer of binary bytes is no yes",
       [](testing::TempDir& d) { d.write("USERS", records(1)); }, "\xff\x01y\n", 0,
       kDialogue + "\xff\x01y\r\n", records(1)},
      {"USERS is a directory",
       [](testing::TempDir& d) { std::filesystem::create_directory(d.file("USERS")); }, "y\n", 1,
       kDialogue + "y\r\nPath/File access error (75): USERS\r\n", "<dir>"},
      {"USERS without read permission",
       [](testing::TempDir& d) {
         d.write("USERS", records(1));
         ::chmod(d.file("USERS").c_str(), 0200);
       },
       "y\n", 1, kDialogue + "y\r\nPermission denied (70): USERS\r\n", records(1), -1, true},
      // Writes past the first 512 bytes fail as on a full disk: records 1 to
      // 4 are cleared, the 5th and 6th keep their counts.
      {"a full disk after the fourth record",
       [](testing::TempDir& d) { d.write("USERS", records(6)); }, "y\n", 1,
       kDialogue + "y\r\n 1  *  2  *  3  *  4  *  5  \r\nDisk full (61): USERS\r\n",
       records(4, true) + records(6).substr(512), 1},
  };
  const bool root = ::geteuid() == 0;
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.needsNonRoot && root) continue;  // root opens a file whatever its permissions
    testing::TempDir dir;
    row.damage(dir);
    testing::ChildOptions o;
    o.argv = {VELCLEAR_PATH};
    if (row.fileBlocks >= 0) o.fileSizeLimit = 512LL * row.fileBlocks;
    o.dir = dir.path();
    o.errorsToOutput = false;
    const auto result = testing::runWithInput(o, row.typed);
    ::chmod(dir.file("USERS").c_str(), 0644);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(result.exitStatus, row.exitStatus);
    EXPECT_EQ(result.output, row.screen);
    // USERS and nothing else.
    EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"USERS", row.usersAfter}}));
  }
}

}  // namespace
}  // namespace vel
