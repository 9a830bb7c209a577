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
  const std::string ended =
      "VELUPGRD: the answers ended before the last question; nothing was converted\n";
  struct Row {
    const char* what;
    std::function<void(const testing::TempDir&)> damage;
    std::string typed;
    int exitStatus;
    std::string screenEnd;
    std::string errors;
    bool lockFile;  // the node's lock file VELLIST1.LCK is left (empty)
  } rows[] = {
      {"no answers at all", [](const auto&) {}, "", 1, "Do you wish to do this? ", ended, false},
      {"a confirmation of 100,000 characters", [](const auto&) {}, std::string(100000, 'N') + "\n", 0,
       "Do you wish to do this? " + std::string(100000, 'N') + "\r\n", "", false},
      {"binary bytes are no yes", [](const auto&) {}, "\xff\x01Y\n", 0,
       "Do you wish to do this? \xff\x01Y\r\n", "", false},
      {"YES is not the Y asked for", [](const auto&) {}, "YES\n1\nY\n", 0,
       "Do you wish to do this? YES\r\n", "", false},
      {"the input ends at the node number", [](const auto&) {}, "Y\n", 1,
       "Y\r\n\r\nNode number to convert: ", ended, false},
      {"a node number that is a path, then the end", [](const auto&) {}, "Y\n../1\n", 1,
       "Node number to convert: ../1\r\n\r\nA node number is letters and digits only, such as 1 "
       "or 01.\r\n\r\nNode number to convert: ",
       ended, false},
      {"the input ends at the shell question, its last line cut", [](const auto&) {}, "Y\n1", 1,
       "Node number to convert: 1\r\n\r\nDo you wish to shell when calling the doors (Y/N)? ",
       ended, true},
      {"a node configuration cut after its third line",
       [](const auto& d) { d.write("VELNODE1.DEF", "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\n"); },
       "Y\n1\n", 1, "Node number to convert: 1\r\nInput past end of file (62): VELNODE1.DEF\r\n",
       "VELUPGRD: VELNODE1.DEF: input past end of file (the file ends before line 4; a node "
       "configuration to convert has six lines)\n",
       false},
      {"the door menu file is a directory",
       [](const auto& d) {
         std::filesystem::remove(d.file("VELLIST1.DEF"));
         std::filesystem::create_directory(d.file("VELLIST1.DEF"));
       },
       "Y\n1\nY\n", 1, "Path/File access error (75): VELLIST1.DEF\r\n",
       "VELUPGRD: VELLIST1.DEF: path/file access error (Is a directory)\n", false},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::TempDir dir, scratch;
    dir.write("VELLIST1.DEF", previous);
    dir.write("VELNODE1.DEF", kSixLines);
    row.damage(dir);
    auto after = dir.files();
    if (row.lockFile) after["VELLIST1.LCK"] = "";
    testing::ChildOptions o;
    o.argv = {VELUPGRD_PATH};
    o.dir = dir.path();
    o.errorFile = scratch.file("errors.txt");
    const auto result = testing::runWithInput(o, row.typed);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(result.exitStatus, row.exitStatus);
    ASSERT_GE(result.output.size(), row.screenEnd.size());
    EXPECT_EQ(result.output.substr(result.output.size() - row.screenEnd.size()), row.screenEnd);
    EXPECT_EQ(scratch.read("errors.txt"), row.errors);
    EXPECT_EQ(dir.files(), after);
  }
}

}  // namespace
}  // namespace vel
