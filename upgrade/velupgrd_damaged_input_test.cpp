// The built VELUPGRD over damaged answers and a door menu file that cannot be
// read: each row checks the exit, the screen's end and every file whole. No
// row may crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

const char kSixLines[] =
    "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\n";

TEST(VelupgrdDamagedInput, RefusalsEndedInputAndAnUnreadableDoorMenuFile) {
  const std::string previous(2 * 128, 'P');  // two slots of a previous door menu file
  struct Row {
    const char* what;
    std::function<void(const testing::TempDir&)> damage;
    std::string typed;
    int exitStatus;
    std::string screenEnd;
  } rows[] = {
      {"no answers at all", [](const auto&) {}, "", 0, "Do you wish to do this? "},
      {"a confirmation of 100,000 characters", [](const auto&) {}, std::string(100000, 'N') + "\n", 0,
       "Do you wish to do this? " + std::string(100000, 'N') + "\r\n"},
      {"binary bytes are no yes", [](const auto&) {}, "\xff\x01Y\n", 0,
       "Do you wish to do this? \xff\x01Y\r\n"},
      {"YES is not the Y asked for", [](const auto&) {}, "YES\n1\nY\n", 0,
       "Do you wish to do this? YES\r\n"},
      {"the input ends at the node number", [](const auto&) {}, "Y\n", 0,
       "Y\r\n\r\nNode number to convert: "},
      {"the input ends at the shell question, its last line cut", [](const auto&) {}, "Y\n1", 0,
       "Node number to convert: 1\r\n\r\nDo you wish to shell when calling the doors (Y/N)? "},
      {"the door menu file is a directory",
       [](const auto& d) {
         std::filesystem::remove(d.file("VELLIST1.DEF"));
         std::filesystem::create_directory(d.file("VELLIST1.DEF"));
       },
       "Y\n1\nY\n", 1, "Path/File access error (75): VELLIST1.DEF\r\n"},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::TempDir dir;
    dir.write("VELLIST1.DEF", previous);
    dir.write("VELNODE1.DEF", kSixLines);
    row.damage(dir);
    const auto before = dir.files();
    testing::ChildOptions o;
    o.argv = {VELUPGRD_PATH};
    o.dir = dir.path();
    o.errorsToOutput = false;
    const auto result = testing::runWithInput(o, row.typed);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(result.exitStatus, row.exitStatus);
    ASSERT_GE(result.output.size(), row.screenEnd.size());
    EXPECT_EQ(result.output.substr(result.output.size() - row.screenEnd.size()), row.screenEnd);
    EXPECT_EQ(dir.files(), before);
  }
}

}  // namespace
}  // namespace vel
