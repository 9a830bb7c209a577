// Whole runs of VELUPGRD: the dialogue, the converted door menu file, the
// seventh line of the node configuration, and how failures stop it.
#include "upgrade/upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/door_menu_file.h"
#include "common/testing/fakes.h"
#include "common/testing/child_process.h"
#include "common/testing/fault_file_system.h"
#include "common/testing/file_fault.h"
#include "common/testing/text_builders.h"
#include "upgrade/previous_door.h"

namespace vel {
namespace {

using testing::FakePlatform;
using testing::FaultyFileSystem;
using testing::typedLines;

const char kScreen[] =
    "\f\r\n\x1b[2J"
    "                  The Velmora Door Menu Upgrade Program\r\n"
    "\r\n"
    "                            V1.0, January 1990\r\n"
    "\r\n"
    "     Brings a node's door menu and configuration up to the new release.\r\n"
    "\r\n"
    "     Free to copy and pass on unchanged; never for a fee.\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "You are about to convert the files from Velporta v3.3 to v4.0.\r\n"
    "\r\n"
    "Do you wish to do this? ";
const char kNodeQuestion[] = "\r\nNode number to convert: ";
const char kShellQuestion[] = "\r\nDo you wish to shell when calling the doors (Y/N)? ";
// The closing lines of a conversion of node 3.
const char kKept3[] =
    "The previous door menu file is kept as VELLIST3.OLD.\r\nConversion finished properly.\r\n";

const char kSixLines[] =
    "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\n";

// Slot k (from 1) of a previous door menu file: an 84-byte entry whose
// description names k, and 44 bytes the conversion never reads.
std::string previousSlot(int k) {
  std::string s;
  s += static_cast<char>(k);  // minSecurity k
  s += '\0';
  s += ("DOOR " + std::to_string(k) + std::string(33, ' ')).substr(0, 33);
  s += "DOOR.BAT    " "QUICK " "N" "     " "     ";
  s += std::string("\x00\x00\x80\x3F", 4);  // 1.0
  s += "N" "            " "   ";
  s += std::string(44, static_cast<char>(0xEE));
  return s;
}

// The door record that slot k becomes.
std::string convertedRecord(int k) { return previousSlot(k).substr(0, 84) + std::string(20, ' '); }

std::string previousFile(int slots) {
  std::string s;
  for (int k = 1; k <= slots; ++k) s += previousSlot(k);
  return s;
}

class UpgradeTest : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& answers) {
    fp.keyboard.type(typedLines(answers));
    Platform p = fp.platform();
    return runUpgrade(p, {});
  }
  int runOn(FileSystem& fs, const std::vector<std::string>& answers) {
    fp.keyboard.type(typedLines(answers));
    Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
    return runUpgrade(p, {});
  }
  // The names in the doors directory.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : fp.dir.files()) names.push_back(name);
    return names;
  }

  FakePlatform fp;
};

TEST_F(UpgradeTest, ThreeSlotsBecomeThreeRecordsAndTheConfigurationGetsLineSeven) {
  fp.dir.write("VELLIST3.DEF", previousFile(3));
  fp.dir.write("VELNODE3.DEF", kSixLines);
  EXPECT_EQ(run({"y", "3", "N"}), 0);

  const std::string converted = fp.dir.read("VELLIST3.DEF");
  EXPECT_EQ(converted.size(), 312u);
  EXPECT_EQ(converted, convertedRecord(1) + convertedRecord(2) + convertedRecord(3));
  EXPECT_EQ(fp.dir.read("VELNODE3.DEF"), std::string(kSixLines) + "N\r\n");
  // The previous file is kept byte for byte, so the conversion can be undone.
  EXPECT_EQ(fp.dir.read("VELLIST3.OLD"), previousFile(3));
  // VELLIST3.LCK is the node's lock file, held while the node was converted.
  EXPECT_EQ(listing(), (std::vector<std::string>{"VELLIST3.DEF", "VELLIST3.LCK", "VELLIST3.OLD",
                                                 "VELNODE3.DEF"}));
  EXPECT_EQ(fp.console.output, std::string(kScreen) + kNodeQuestion + kShellQuestion + kKept3);
}

TEST_F(UpgradeTest, SlotsAreCountedWithHalfASlotAdded) {
  const struct {
    std::string previous;
    std::string converted;
  } cases[] = {
      // 128 x 3 + 63: the fragment is ignored.
      {previousFile(3) + previousSlot(4).substr(0, 63),
       convertedRecord(1) + convertedRecord(2) + convertedRecord(3)},
      // 128 x 3 + 64: the fragment is a fourth door, its missing ratio zero.
      {previousFile(3) + previousSlot(4).substr(0, 64),
       convertedRecord(1) + convertedRecord(2) + convertedRecord(3) +
           previousSlot(4).substr(0, 64) + std::string(4, '\0') + std::string(36, ' ')},
      // The last slot holds only its 84-byte entry: read in full.
      {previousFile(2) + previousSlot(3).substr(0, 84),
       convertedRecord(1) + convertedRecord(2) + convertedRecord(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previous.size());
    FakePlatform fresh;
    fresh.dir.write("VELLIST1.DEF", c.previous);
    fresh.dir.write("VELNODE1.DEF", kSixLines);
    fresh.keyboard.type(typedLines({"Y", "1", "Y"}));
    Platform p = fresh.platform();
    EXPECT_EQ(runUpgrade(p, {}), 0);
    EXPECT_EQ(fresh.dir.read("VELLIST1.DEF"), c.converted);
  }
}

TEST_F(UpgradeTest, NOrNoInAnyCaseTurnsTheShellOff) {
  const struct {
    const char* typed;
    const char* line7;
  } cases[] = {{"N", "N"},  {"  N ", "N"}, {"n", "N"}, {"no", "N"},   {"NO", "N"},
               {"No", "N"}, {"", "Y"},     {"Y", "Y"}, {"nope", "Y"}, {"x", "Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePlatform fresh;
    fresh.dir.write("VELLIST2.DEF", previousFile(1));
    fresh.dir.write("VELNODE2.DEF", kSixLines);
    fresh.keyboard.type(typedLines({"y", "2", c.typed}));
    Platform p = fresh.platform();
    EXPECT_EQ(runUpgrade(p, {}), 0);
    EXPECT_EQ(fresh.dir.read("VELNODE2.DEF"), std::string(kSixLines) + c.line7 + "\r\n");
  }
}

TEST_F(UpgradeTest, WholeLinesKeepTheirCommas) {
  fp.dir.write("VELLIST1.DEF", previousFile(1));
  fp.dir.write("VELNODE1.DEF",
               "DOORS.BAT\r\n2\r\nDOORS, GAMES AND MORE\r\n\"C:\\RBBS\\MESSAGES\"\r\n"
               "  2\r\n-3\r\n");
  EXPECT_EQ(run({"y", "1", "N"}), 0);
  EXPECT_EQ(fp.dir.read("VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\nDOORS, GAMES AND MORE\r\n\"C:\\RBBS\\MESSAGES\"\r\n"
            " 2 \r\n-3 \r\nN\r\n");
}

TEST_F(UpgradeTest, TheNodeTextIsUpperCased) {
  fp.dir.write("VELLISTA.DEF", previousFile(1));
  fp.dir.write("VELNODEA.DEF", kSixLines);
  EXPECT_EQ(run({"y", " a ", "N"}), 0);
  EXPECT_EQ(fp.dir.read("VELLISTA.DEF"), convertedRecord(1));
  EXPECT_EQ(fp.dir.read("VELNODEA.DEF"), std::string(kSixLines) + "N\r\n");
}

TEST_F(UpgradeTest, OnlyYOrLowerCaseYGoesOn) {
  for (const char* answer : {"yes", "n", "", "YY", "x"}) {
    SCOPED_TRACE(answer);
    FakePlatform fresh;
    fresh.keyboard.type(typedLines({answer, "1", "N"}));
    Platform p = fresh.platform();
    EXPECT_EQ(runUpgrade(p, {}), 0);
    EXPECT_EQ(fresh.console.output, kScreen);
    EXPECT_TRUE(std::filesystem::is_empty(fresh.dir.path()));
  }
  for (const char* answer : {"y", "Y", " y "}) {
    SCOPED_TRACE(answer);
    FakePlatform fresh;
    fresh.keyboard.type(typedLines({answer, "1", "N"}));
    Platform p = fresh.platform();
    EXPECT_EQ(runUpgrade(p, {}), 1);
    // The node configuration is looked for as soon as the node is known.
    EXPECT_EQ(fresh.console.output,
              std::string(kScreen) + kNodeQuestion + "File not found (53): VELNODE1.DEF\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(fresh.dir.path()));
  }
}

TEST_F(UpgradeTest, AFailedRenameOrWriteLeavesTheOldDoorMenuFileWhole) {
  const std::string previous = previousFile(3);
  for (bool failRename : {true, false}) {
    SCOPED_TRACE(failRename);
    FakePlatform fresh;
    fresh.dir.write("VELLIST3.DEF", previous);
    fresh.dir.write("VELNODE3.DEF", kSixLines);
    FaultyFileSystem faulty(*fresh.files);
    if (failRename) faulty.failRename["TE$$3.MP2"] = kPermissionDenied;
    else faulty.failWrites["TE$$3.MP2"] = kDiskFull;
    fresh.keyboard.type(typedLines({"y", "3", "N"}));
    Platform p{fresh.clock, fresh.console, fresh.keyboard, fresh.line, faulty, fresh.waiter};
    EXPECT_EQ(runUpgrade(p, {}), 1);
    EXPECT_EQ(fresh.dir.read("VELLIST3.DEF"), previous);
    EXPECT_EQ(fresh.dir.read("VELNODE3.DEF"), kSixLines);
    const std::string message = failRename ? "Permission denied (70): TE$$3.MP2\r\n"
                                           : "Disk full (61)\r\n";
    EXPECT_EQ(fresh.console.output,
              std::string(kScreen) + kNodeQuestion + kShellQuestion + message);
    // The next run redoes the conversion from the old files.
    fresh.console.output.clear();
    fresh.keyboard.type(typedLines({"y", "3", "N"}));
    Platform again = fresh.platform();
    EXPECT_EQ(runUpgrade(again, {}), 0);
    EXPECT_EQ(fresh.dir.read("VELLIST3.DEF"),
              convertedRecord(1) + convertedRecord(2) + convertedRecord(3));
    EXPECT_EQ(fresh.dir.read("VELNODE3.DEF"), std::string(kSixLines) + "N\r\n");
    EXPECT_EQ(fresh.dir.read("VELLIST3.OLD"), previous);
  }
}

TEST_F(UpgradeTest, AFailedConfigurationWriteLeavesTheSixLinesWhole) {
  fp.dir.write("VELLIST3.DEF", previousFile(3));
  fp.dir.write("VELNODE3.DEF", kSixLines);
  FaultyFileSystem faulty(*fp.files);
  faulty.failWrites["VELNODE3.$$$"] = kDiskFull;
  EXPECT_EQ(runOn(faulty, {"y", "3", "N"}), 1);
  // The seven lines are written before the door menu file is replaced.
  EXPECT_EQ(fp.dir.read("VELNODE3.DEF"), kSixLines);
  EXPECT_EQ(fp.dir.read("VELLIST3.DEF"), previousFile(3));
  EXPECT_EQ(fp.console.output,
            std::string(kScreen) + kNodeQuestion + kShellQuestion + "Disk full (61)\r\n");
}

// Answers that end early convert nothing and say so on standard error, with
// status 1: a script must not take that for a converted node. The node's
// lock file is there once the node was found to be convertible.
TEST_F(UpgradeTest, TheEndOfTheInputEndsWithoutAChange) {
  const struct {
    std::vector<std::string> answers;
    std::string screenEnd;
    std::vector<std::string> files;
  } cases[] = {
      {{}, "Do you wish to do this? ", {"VELLIST1.DEF", "VELNODE1.DEF"}},
      {{"y"}, kNodeQuestion, {"VELLIST1.DEF", "VELNODE1.DEF"}},
      {{"y", "../1"},
       std::string("\r\nA node number is letters and digits only, such as 1 or 01.\r\n") +
           kNodeQuestion,
       {"VELLIST1.DEF", "VELNODE1.DEF"}},
      {{"y", "1"}, kShellQuestion, {"VELLIST1.DEF", "VELLIST1.LCK", "VELNODE1.DEF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.size());
    FakePlatform fresh;
    fresh.dir.write("VELLIST1.DEF", previousFile(1));
    fresh.dir.write("VELNODE1.DEF", kSixLines);
    fresh.keyboard.type(typedLines(c.answers));
    Platform p = fresh.platform();
    EXPECT_EQ(runUpgrade(p, {}), 1);
    const std::string& out = fresh.console.output;
    ASSERT_GE(out.size(), c.screenEnd.size());
    EXPECT_EQ(out.substr(out.size() - c.screenEnd.size()), c.screenEnd);
    EXPECT_EQ(fresh.errors.lines,
              std::vector<std::string>{
                  "VELUPGRD: the answers ended before the last question; nothing was converted"});
    EXPECT_EQ(fresh.dir.read("VELLIST1.DEF"), previousFile(1));
    EXPECT_EQ(fresh.dir.read("VELNODE1.DEF"), kSixLines);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : fresh.dir.files()) names.push_back(name);
    EXPECT_EQ(names, c.files);
  }
}

// A node text is part of file names: anything but letters and digits is
// refused with a line saying so and asked for again, and no file is opened
// or created through it (a directory VELLIST1 is there, through which
// 1/../../x would escape the doors directory).
TEST_F(UpgradeTest, ANodeTextOfAnythingButLettersAndDigitsIsAskedAgain) {
  const std::string refused =
      "\r\nA node number is letters and digits only, such as 1 or 01.\r\n";
  const std::string typed[] = {"",     "../x", "1/../../escaped", "\\x", "C:1",
                               "1 2",  "*",    std::string("1\0", 2), "\xc3\xa9", "3\x1b[2J"};
  std::filesystem::create_directory(fp.dir.file("VELLIST1"));
  fp.dir.write("VELLIST3.DEF", previousFile(1));
  fp.dir.write("VELNODE3.DEF", kSixLines);
  for (const std::string& t : typed) {
    SCOPED_TRACE(t);
    const auto before = fp.dir.files();
    fp.console.output.clear();
    EXPECT_EQ(run({"y", t}), 1);  // the answers end at the node asked again
    EXPECT_EQ(fp.console.output, std::string(kScreen) + kNodeQuestion + refused + kNodeQuestion);
    EXPECT_EQ(fp.dir.files(), before);
  }
  // Asked again, a node number of letters and digits is converted.
  fp.console.output.clear();
  EXPECT_EQ(run({"y", "../3", "3", "N"}), 0);
  EXPECT_EQ(fp.console.output,
            std::string(kScreen) + kNodeQuestion + refused + kNodeQuestion + kShellQuestion +
                kKept3);
  EXPECT_EQ(fp.dir.read("VELLIST3.DEF"), convertedRecord(1));
}

// A node that VELEDIT or another VELUPGRD holds (the lock of VELLIST3.LCK) is
// refused after the first look, before the shell question, nothing changed;
// a node that is refused at the first look gets no lock file.
TEST_F(UpgradeTest, ANodeHeldByAnotherProgramIsRefused) {
  fp.dir.write("VELLIST3.DEF", previousFile(2));
  fp.dir.write("VELNODE3.DEF", kSixLines);
  std::unique_ptr<File> other;
  ASSERT_TRUE(holdNode(*fp.files, "3", &other).ok());
  ASSERT_NE(other, nullptr);
  const auto before = fp.dir.files();
  EXPECT_EQ(run({"y", "3", "N"}), 1);
  EXPECT_EQ(fp.console.output,
            std::string(kScreen) + kNodeQuestion +
                "Node 3 is open in VELEDIT or another VELUPGRD. Nothing was changed.\r\n");
  EXPECT_EQ(fp.dir.files(), before);
  EXPECT_EQ(fp.errors.lines, std::vector<std::string>{});
  other.reset();
  fp.keyboard = testing::FakeKeyboard();  // the shell answer was not read
  fp.console.output.clear();
  EXPECT_EQ(run({"y", "3", "N"}), 0);
  EXPECT_EQ(fp.dir.read("VELLIST3.DEF"), convertedRecord(1) + convertedRecord(2));
}

TEST(UpgradeProgram, RunsWithItsAnswersOnAPipe) {
  testing::TempDir dir;
  dir.write("VELLIST3.DEF", previousFile(3));
  dir.write("VELNODE3.DEF", kSixLines);
  auto result = testing::runWithInput({.argv = {VELUPGRD_PATH}, .dir = dir.path()}, "y\n3\nN\n");
  EXPECT_EQ(result.exitStatus, 0);
  std::string screen = kScreen;
  screen.erase(screen.find("\x1b[2J"), 4);
  EXPECT_EQ(result.output, screen + "y\r\n" + kNodeQuestion + "3\r\n" +
                               kShellQuestion + "N\r\n" + kKept3);
  EXPECT_EQ(dir.read("VELLIST3.DEF"), convertedRecord(1) + convertedRecord(2) + convertedRecord(3));
  EXPECT_EQ(dir.read("VELNODE3.DEF"), std::string(kSixLines) + "N\r\n");
}

using Files = std::map<std::string, std::string>;


void writeFiles(const testing::TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

// The screen of the built program on a pipe up to the node number 3.
std::string pipedDialogueToTheNode() {
  std::string screen = kScreen;
  screen.erase(screen.find("\x1b[2J"), 4);
  return screen + "y\r\n" + kNodeQuestion + "3\r\n";
}

// ... and on to the shell answer.
std::string pipedDialogue(const std::string& shell = "N") {
  return pipedDialogueToTheNode() + kShellQuestion + shell + "\r\n";
}

const std::string kSevenLines = std::string(kSixLines) + "N\r\n";
const std::string kConverted3 = convertedRecord(1) + convertedRecord(2) + convertedRecord(3);

// Each wrong step a sysop can take is refused before anything is touched,
// as soon as the node number is known: the shell question is not asked.
TEST(UpgradeProgram, AWrongStepIsRefusedAndTouchesNothing) {
  const struct {
    const char* what;
    Files before;
    Files after;
    std::string message;
    int status;
  } cases[] = {
      {"a previous node", {{"VELLIST3.DEF", previousFile(3)}, {"VELNODE3.DEF", kSixLines}},
       {{"VELLIST3.DEF", kConverted3}, {"VELLIST3.LCK", ""}, {"VELLIST3.OLD", previousFile(3)},
        {"VELNODE3.DEF", kSevenLines}},
       kShellQuestion + std::string("N\r\n") + kKept3, 0},
      {"a converted node", {{"VELLIST3.DEF", kConverted3}, {"VELNODE3.DEF", kSevenLines}},
       {{"VELLIST3.DEF", kConverted3}, {"VELNODE3.DEF", kSevenLines}},
       "VELNODE3.DEF has a seventh line: node 3 is already converted. Nothing was changed.\r\n",
       1},
      {"no node configuration", {{"VELLIST3.DEF", previousFile(2)}},
       {{"VELLIST3.DEF", previousFile(2)}}, "File not found (53): VELNODE3.DEF\r\n", 1},
      {"a short node configuration",
       {{"VELLIST3.DEF", previousFile(1)}, {"VELNODE3.DEF", "DOORS.BAT\r\n 2 \r\nTITLE\r\n"}},
       {{"VELLIST3.DEF", previousFile(1)}, {"VELNODE3.DEF", "DOORS.BAT\r\n 2 \r\nTITLE\r\n"}},
       "Input past end of file (62): VELNODE3.DEF\r\n", 1},
      {"no door menu file", {{"VELNODE3.DEF", kSixLines}}, {{"VELNODE3.DEF", kSixLines}},
       "VELLIST3.DEF is missing or empty: there is nothing to convert.\r\n", 1},
      {"an empty door menu file", {{"VELLIST3.DEF", ""}, {"VELNODE3.DEF", kSixLines}},
       {{"VELLIST3.DEF", ""}, {"VELNODE3.DEF", kSixLines}},
       "VELLIST3.DEF is missing or empty: there is nothing to convert.\r\n", 1},
      {"a door menu file of 63 bytes",
       {{"VELLIST3.DEF", previousSlot(1).substr(0, 63)}, {"VELNODE3.DEF", kSixLines}},
       {{"VELLIST3.DEF", previousSlot(1).substr(0, 63)}, {"VELNODE3.DEF", kSixLines}},
       "VELLIST3.DEF is missing or empty: there is nothing to convert.\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    writeFiles(dir, c.before);
    auto result = testing::runWithInput({.argv = {VELUPGRD_PATH}, .dir = dir.path(), .errorsToOutput = false}, "y\n3\nN\n");
    EXPECT_EQ(result.exitStatus, c.status);
    EXPECT_EQ(result.output, pipedDialogueToTheNode() + c.message);
    EXPECT_EQ(dir.files(), c.after);
  }
}

// Kills the built VELUPGRD at each of its file operations over a node whose
// door menu file is previous; each time the node has its old files or its
// converted ones (VELLIST3.OLD whole beside them), and the next run gives the
// converted node, never a second conversion.
void killAtEveryOperation(const std::string& previous, const std::string& convertedDoors,
                          int* kills, int* finished) {
  const Files before = {{"VELLIST3.DEF", previous}, {"VELNODE3.DEF", kSixLines}};
  const Files converted = {{"VELLIST3.DEF", convertedDoors},
                           {"VELLIST3.LCK", ""},
                           {"VELLIST3.OLD", previous},
                           {"VELNODE3.DEF", kSevenLines}};
  for (int at = 1;; ++at) {
    SCOPED_TRACE(at);
    testing::TempDir dir;
    writeFiles(dir, before);
    auto stopped = testing::runWithInput(
        {.argv = {VELUPGRD_PATH}, .dir = dir.path(), .env = testing::withFileFault({}, "kill@" + std::to_string(at))},
        "y\n3\nN\n");
    if (stopped.exitStatus == 0) {
      EXPECT_EQ(dir.files(), converted);
      break;  // every operation of the run has had its kill
    }
    ASSERT_EQ(stopped.exitStatus, -1) << stopped.output;
    ++*kills;
    Files left = dir.files();
    EXPECT_EQ(left.at("VELLIST3.DEF") == convertedDoors ? previous : left.at("VELLIST3.DEF"),
              previous);
    if (left.at("VELLIST3.DEF") == convertedDoors) {
      EXPECT_EQ(left.at("VELLIST3.OLD"), previous);
      EXPECT_EQ(left.count("VELNODE3.$$$") ? left.at("VELNODE3.$$$") : left.at("VELNODE3.DEF"),
                kSevenLines);
    } else {
      EXPECT_EQ(left.at("VELNODE3.DEF"), kSixLines);
    }

    // The sysop answers Y to the shell this time: a finished run keeps the
    // stopped run's N without asking, a redone one takes the new answer.
    auto rerun = testing::runWithInput({.argv = {VELUPGRD_PATH}, .dir = dir.path()}, "y\n3\nY\n");
    EXPECT_EQ(rerun.exitStatus, 0);
    const std::string finishing =
        "Completing the stopped conversion of node 3: VELLIST3.DEF is converted, VELNODE3.DEF "
        "gets its seventh line.\r\n";
    Files want = converted;
    if (left.count("VELNODE3.$$$") && left.at("VELLIST3.DEF") == convertedDoors) {
      ++*finished;
      EXPECT_EQ(rerun.output, pipedDialogueToTheNode() + finishing + kKept3);
    } else {
      EXPECT_EQ(rerun.output, pipedDialogue("Y") + kKept3);
      want["VELNODE3.DEF"] = std::string(kSixLines) + "Y\r\n";
    }
    EXPECT_EQ(dir.files(), want);
  }
}

// Killed at every operation that changes a file, the node has its old files
// or its converted door menu file (with VELLIST3.OLD whole beside it); the
// next run gives the converted node, never a second conversion.
TEST(UpgradeProgram, KilledAtAnyPointTheNextRunFinishesOrRedoesTheConversion) {
  // Previous door menu files of several shapes (whole slots, then a tail
  // that is or is not counted as one more), each killed at every one of its
  // run's file operations: over a hundred kills in all.
  const struct {
    int slots;
    std::string tail;
    int converted;
  } shapes[] = {
      {1, "", 1},
      {2, "", 2},
      {3, "", 3},
      {5, "", 5},
      {10, "", 10},
      {100, "", 100},
      {3, previousSlot(4).substr(0, 63), 3},
      {2, previousSlot(3).substr(0, 84), 3},
  };
  int kills = 0, finished = 0;
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.slots) + " slots, tail " + std::to_string(shape.tail.size()));
    const std::string previous = previousFile(shape.slots) + shape.tail;
    std::string convertedDoors;
    for (int k = 1; k <= shape.converted; ++k) convertedDoors += convertedRecord(k);
    killAtEveryOperation(previous, convertedDoors, &kills, &finished);
  }
  EXPECT_GE(kills, 100) << kills;
  EXPECT_GE(finished, 1);
}

TEST(UpgradeProgram, RunsOnATerminal) {
  testing::TempDir dir;
  dir.write("VELLIST3.DEF", previousFile(2));
  dir.write("VELNODE3.DEF", kSixLines);
  auto result = testing::runOnTerminal(
      {.argv = {VELUPGRD_PATH}, .dir = dir.path()},
      {{"Do you wish to do this? ", "y\r"},
       {"Node number to convert: ", "3\r"},
       {"Do you wish to shell when calling the doors (Y/N)? ", "n\r"}});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.read("VELLIST3.DEF"), convertedRecord(1) + convertedRecord(2));
  EXPECT_EQ(dir.read("VELNODE3.DEF"), std::string(kSixLines) + "N\r\n");

  // The program's CR LF reaches the screen as CR CR LF (the terminal's output
  // processing), the echo of each answer as CR LF; the clear is xterm's.
  std::string want = std::string(kScreen) + "y\n" + kNodeQuestion + "3\n" + kShellQuestion +
                     "n\n" + kKept3;
  std::string screen;
  for (char c : want) screen += c == '\n' ? std::string("\r\n") : std::string(1, c);
  screen.replace(screen.find("\x1b[2J"), 4, "\x1b[H\x1b[2J");
  EXPECT_EQ(result.output, screen);
}

}  // namespace
}  // namespace vel
