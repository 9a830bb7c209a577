// The built VELEDIT beside the other programs of a doors directory: two
// editors on one node, editors on two nodes changing their files at the same
// moments, and VELEDIT and VELUPGRD holding a node against each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"
#include "editor/veledit_session.h"

namespace vel {
namespace {

using testing::EditorSession;
using testing::TempDir;

using testing::kLastLabel;
using testing::kMenuSeen;

// A door saved from the add form with only its description typed.
std::string describedDoor(const std::string& description) {
  return std::string("\0\0", 2) + description + std::string(62 - description.size(), ' ') +
         std::string(4, '\0') + std::string(36, ' ');
}

// Two sysops run VELEDIT on node 1 at once: the second is told that the
// node is open in the other and asked for a node again; VELPORTA, which only
// reads the door menu file, runs on the node meanwhile. Once the first has
// ended, the second opens node 1 and appends behind the first one's door.
TEST(VeleditSharing, TwoEditorsOnOneNode) {
  TempDir dir;
  EditorSession a(dir.path(), "xterm");
  ASSERT_TRUE(a.waitFor("to end maintenance: "));
  a.typeLine("1");
  ASSERT_TRUE(a.waitFor("create it? "));
  a.typeLine("y");
  ASSERT_TRUE(a.waitFor(kMenuSeen));
  a.typeLine("2");
  ASSERT_TRUE(a.waitFor(kLastLabel));
  a.typeKeys("\rALPHA\x1bOP");
  ASSERT_TRUE(a.waitFor(kMenuSeen));

  EditorSession b(dir.path(), "xterm");
  ASSERT_TRUE(b.waitFor("to end maintenance: "));
  b.typeLine("1");
  ASSERT_TRUE(b.waitFor("to end maintenance: "));
  EXPECT_EQ(b.screen.rows(13, 17),
            "Enter node number to edit or <RETURN> to end maintenance: 1\n"
            "\n"
            "Node 1 is open in another VELEDIT or VELUPGRD; choose it when that one ends.\n"
            "\n"
            "Enter node number to edit or <RETURN> to end maintenance:");
  b.typeLine("2");
  ASSERT_TRUE(b.waitFor("create it? "));
  b.typeLine("y");
  ASSERT_TRUE(b.waitFor(kMenuSeen));

  // A local caller on node 1: the credits, the door list, E.
  const std::string nodeConfig =
      "DOORS1.BAT\r\n 0 \r\nARENAS\r\nMESSAGES\r\n 1 \r\n 100 \r\nN\r\n";
  const std::string doorInfo =
      "THE LAIR\r\nJAMES\r\nSYSOP\r\nCOM0\r\n2400 BAUD,N,8,1\r\n 1 \r\nJOHN\r\nDOE\r\n"
      "AUSTIN, TX\r\n 0 \r\n 50 \r\n 60 \r\n";
  dir.write("VELNODE1.DEF", nodeConfig);
  dir.write("DORINFO1.DEF", doorInfo);
  const testing::ProgramResult menu =
      testing::runWithInput({.argv = {VELPORTA_PATH, "1"}, .dir = dir.path()}, "\rE\r");
  EXPECT_EQ(menu.exitStatus, 0);
  EXPECT_NE(menu.output.find("\r\n                 1  ALPHA" + std::string(28, ' ') + "\r\n"),
            std::string::npos)
      << menu.output;

  a.typeLine("7");
  EXPECT_EQ(a.finish(), 0);
  b.typeLine("6");
  ASSERT_TRUE(b.waitFor("to end maintenance: "));
  b.typeLine("1");
  ASSERT_TRUE(b.waitFor(kMenuSeen));
  b.typeLine("2");
  ASSERT_TRUE(b.waitFor(kLastLabel));
  b.typeKeys("\rBRAVO\x1bOP");
  ASSERT_TRUE(b.waitFor(kMenuSeen));
  b.typeLine("7");
  EXPECT_EQ(b.finish(), 0);

  auto files = dir.files();
  ASSERT_EQ(files.erase("VELNODE1.USR"), 1u);  // the menu's resume file: the clock's moment
  EXPECT_EQ(files, (std::map<std::string, std::string>{
                       {"DORINFO1.DEF", doorInfo},
                       {"VELLATCH", std::string(33, ' ')},
                       {"VELLIST1.DEF", describedDoor("ALPHA") + describedDoor("BRAVO")},
                       {"VELLIST1.LCK", ""},
                       {"VELLIST2.DEF", ""},
                       {"VELLIST2.LCK", ""},
                       {"VELNODE1.DEF", nodeConfig}}));
}

// "NODE n DOOR kk": the doors of node n, door kk.
std::string nodeDoor(int node, int k) {
  std::string number = std::to_string(k);
  if (number.size() < 2) number = "0" + number;
  return describedDoor("NODE " + std::to_string(node) + " DOOR " + number);
}

std::string nodeDoors(int node, const std::vector<int>& numbers) {
  std::string file;
  for (int k : numbers) file += nodeDoor(node, k);
  return file;
}

std::vector<int> countingDown(int from, int to) {
  std::vector<int> numbers;
  for (int k = from; k >= to; --k) numbers.push_back(k);
  return numbers;
}

std::vector<int> countingUp(int from, int to) {
  std::vector<int> numbers;
  for (int k = from; k <= to; ++k) numbers.push_back(k);
  return numbers;
}

// Two sysops edit nodes 1 and 2 at once, each deleting and sorting as fast
// as the editor takes the keys, so that the replacements of the two door
// menu files meet: each node writes a work file of its own, so each file
// ends with its own doors, each exactly once, in the order the steps leave
// (a work file shared by the nodes lets one node's doors replace the
// other's, or a delete vanish).
TEST(VeleditSharing, EditorsOnTwoNodesDeleteAndSortAtTheSameMoments) {
  constexpr int kRounds = 20;
  std::string keys;
  const std::string deleteFirst = "3\r1\ry\r";
  for (int i = 0; i < 8; ++i) keys += deleteFirst;  // doors 24 to 17 go
  keys += "5\r";                                     // 16 down to 1 become 1 up to 16
  for (int i = 0; i < 8; ++i) keys += deleteFirst;  // doors 1 to 8 go
  keys += "7\r";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    for (int node : {1, 2})
      dir.write("VELLIST" + std::to_string(node) + ".DEF", nodeDoors(node, countingDown(24, 1)));
    std::vector<std::unique_ptr<testing::ChildProcess>> editors;
    for (int i = 0; i < 2; ++i) {
      editors.push_back(std::make_unique<testing::ChildProcess>(testing::ChildOptions{
          .argv = {VELEDIT_PATH}, .dir = dir.path(), .output = testing::Stdio::kNull}));
    }
    // Both are given all their keys before either has read its node.
    for (int node : {1, 2}) editors[node - 1]->type(std::to_string(node) + "\r" + keys);
    for (auto& editor : editors) editor->closeInput();
    for (auto& editor : editors) {
      ASSERT_TRUE(editor->waitExit());
      EXPECT_EQ(editor->exitStatus(), 0);
    }
    EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{
                               {"VELLIST1.DEF", nodeDoors(1, countingUp(9, 16))},
                               {"VELLIST1.LCK", ""},
                               {"VELLIST2.DEF", nodeDoors(2, countingUp(9, 16))},
                               {"VELLIST2.LCK", ""}}));
    if (HasFailure()) break;
  }
}

// The six lines of a node configuration of the previous release, and a door
// menu file of two of its 128-byte slots.
const char kSixLines[] =
    "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\n";
const std::string kPreviousDoors(2 * 128, 'P');

// VELUPGRD holds node 3 from its first look to its end, and VELEDIT holds a
// node while it is open: neither changes the node while the other has it,
// and each says so.
TEST(VeleditSharing, AnEditorAndAnUpgradeHoldANodeAgainstEachOther) {
  TempDir dir;
  dir.write("VELLIST3.DEF", kPreviousDoors);
  dir.write("VELNODE3.DEF", kSixLines);
  {
    // VELUPGRD waits at its shell question, holding node 3.
    testing::ChildProcess upgrade({.argv = {VELUPGRD_PATH}, .dir = dir.path()});
    upgrade.type("y\n3\n");
    ASSERT_TRUE(upgrade.waitFor("Do you wish to shell when calling the doors (Y/N)? "));
    const testing::ProgramResult editor =
        testing::runWithInput({.argv = {VELEDIT_PATH}, .dir = dir.path()}, "3\n\n");
    EXPECT_EQ(editor.exitStatus, 0);
    const std::string prompt = "Enter node number to edit or <RETURN> to end maintenance: ";
    const std::string tail = prompt + "3\r\n\r\nNode 3 is open in another VELEDIT or VELUPGRD; "
                                      "choose it when that one ends.\r\n\r\n" +
                             prompt + "\r\n";
    ASSERT_GE(editor.output.size(), tail.size()) << editor.output;
    EXPECT_EQ(editor.output.substr(editor.output.size() - tail.size()), tail);
    EXPECT_EQ(dir.read("VELLIST3.DEF"), kPreviousDoors);
    upgrade.type("N\n");
    upgrade.closeInput();
    ASSERT_TRUE(upgrade.waitExit());
    EXPECT_EQ(upgrade.exitStatus(), 0);
  }
  const std::string converted = dir.read("VELLIST3.DEF");
  ASSERT_EQ(converted.size(), 2u * 104u);

  // VELEDIT has node 3 open: a second VELUPGRD (the node now has the six
  // lines again) is refused before its shell question and changes nothing.
  dir.write("VELNODE3.DEF", kSixLines);
  std::filesystem::remove(dir.file("VELLIST3.OLD"));
  dir.write("VELLIST3.DEF", kPreviousDoors);
  const auto before = dir.files();
  EditorSession editor(dir.path(), "xterm");
  ASSERT_TRUE(editor.openNode("3"));
  testing::ChildOptions second{.argv = {VELUPGRD_PATH}, .dir = dir.path()};
  const testing::ProgramResult refused = testing::runWithInput(second, "y\n3\nN\n");
  EXPECT_EQ(refused.exitStatus, 1);
  const std::string end =
      "Node number to convert: 3\r\nNode 3 is open in VELEDIT or another VELUPGRD. Nothing was "
      "changed.\r\n";
  ASSERT_GE(refused.output.size(), end.size()) << refused.output;
  EXPECT_EQ(refused.output.substr(refused.output.size() - end.size()), end);
  EXPECT_EQ(dir.files(), before);
  editor.typeLine("7");
  EXPECT_EQ(editor.finish(), 0);
  EXPECT_EQ(testing::runWithInput(second, "y\n3\nN\n").exitStatus, 0);
  EXPECT_EQ(dir.read("VELLIST3.DEF"), converted);
}

}  // namespace
}  // namespace vel
