// VELEDIT's title screen, node prompt, main menu and failure report, run
// in-process against the fakes.
#include "editor/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "editor/editor_test_support.h"

namespace vel {
namespace {

using testing::EditorTest;

const std::string kTitle =
    "\f\r\n\x1b[2J"
    "               The Velmora Door Menu Maintenance Program\r\n"
    "\r\n"
    "                           V2.0, January 1990\r\n"
    "\r\n"
    "             Lists, adds, edits, deletes and sorts the doors of a node\r\n"
    "\r\n"
    "                   In the door form F1 saves, ESC returns\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "\r\n";
const std::string kNodePrompt =
    "\r\nEnter node number to edit or <RETURN> to end maintenance: ";
const std::string kCreateQuestion =
    "\r\nThat node does not currently exist.  Do you wish to create it? ";
const std::string kI(25, ' ');
const std::string kMainMenu = "\f\r\n\x1b[2J" + kI + "Velmora Door Menu Maintenance v2.0\r\n" + kI +
                              "---------------------------------\r\n\r\n" + kI +
                              "1)  List Doors\r\n\r\n" + kI + "2)  Add a Door\r\n\r\n" + kI +
                              "3)  Delete a Door\r\n\r\n" + kI + "4)  Edit a Door\r\n\r\n" + kI +
                              "5)  Sort Doors by Description\r\n\r\n" + kI +
                              "6)  Change Node\r\n\r\n" + kI + "7)  End Maintenance\r\n\r\n" + kI +
                              "Enter Selection: ";
const std::string kNoDoors = "\r\nThere are no doors for this node yet.\r\n";

TEST_F(EditorTest, EnterAloneAtTheNodePromptEndsAfterTheTitleScreen) {
  fp.keyboard.type("\r");
  EXPECT_EQ(runWhole(), 0);
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt);
}

TEST_F(EditorTest, TheCreateQuestionCreatesOnlyOnAnAnswerBeginningWithY) {
  struct Case {
    const char* answer;
    bool created;
  } cases[] = {{"y", true}, {"Yes", true}, {"  yep  ", true}, {"n", false}, {"", false},
               {"maybe", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(fp.dir.file("VELLIST1.DEF"));
    fp.keyboard.type(std::string("1\r") + c.answer + "\r" + (c.created ? "7\r" : "\r"));
    EXPECT_EQ(runWhole(), 0);
    EXPECT_EQ(fp.dir.exists("VELLIST1.DEF"), c.created);
    const std::string expected = kTitle + kNodePrompt + kCreateQuestion +
                                 (c.created ? kMainMenu : kNodePrompt);
    EXPECT_EQ(fp.console.output, expected);
  }
  EXPECT_EQ(fp.dir.read("VELLIST1.DEF"), "");
}

TEST_F(EditorTest, NodeTextIsPartOfTheFileNameAsTyped) {
  fp.dir.write("VELLIST1.DEF", testing::doorFile({"ONE"}));
  fp.keyboard.type("01\ry\r7\r");
  EXPECT_EQ(runWhole(), 0);
  EXPECT_TRUE(fp.dir.exists("VELLIST01.DEF"));
  EXPECT_EQ(fp.dir.read("VELLIST01.DEF"), "");
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + kCreateQuestion + kMainMenu);
}

TEST_F(EditorTest, TheMenuDispatchesOnTheWholeTrimmedLine) {
  struct Case {
    const char* typed;
    std::string shows;  // between the menu drawn for the line and the next
  } cases[] = {
      {" 1 ", kNoDoors},  // list: the message, no prompt
      {"4", kNoDoors},    // edit with nothing to choose
      {"3", kNoDoors},
      {"4a", ""},
      {"8", ""},
      {"0", ""},
      {"", ""},
      {"5", ""},  // sort of no doors
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fp.dir.write("VELLIST1.DEF", "");
    fp.keyboard.type(std::string("1\r") + c.typed + "\r7\r");
    EXPECT_EQ(runWhole(), 0);
    EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + kMainMenu + c.shows + kMainMenu);
  }
}

TEST_F(EditorTest, ChangeNodeOpensAnExistingNodeWithoutAQuestionAndEnterEnds) {
  fp.dir.write("VELLIST1.DEF", "");
  fp.dir.write("VELLIST2.DEF", testing::doorFile({"TWO"}));
  fp.keyboard.type("1\r6\r2\r1\r\r6\r\r");
  EXPECT_EQ(runWhole(), 0);
  const std::string list2 = "\f\r\n\x1b[2JLIST DOORS FOR THIS NODE\r\n------------------------\r\n\r\n"
                            "(  1)  TWO                              \r\n"
                            "\r\nPress <RETURN>: ";
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + kMainMenu + kNodePrompt + kMainMenu + list2 +
                                   kMainMenu + kNodePrompt);
}

TEST_F(EditorTest, TheEndOfTheInputEndsTheProgram) {
  fp.dir.write("VELLIST1.DEF", "");
  fp.keyboard.type("1\r");
  EXPECT_EQ(runWhole(), 0);
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + kMainMenu);
}

TEST_F(EditorTest, AFailureOtherThanFileNotFoundIsReportedAndEndsTheProgram) {
  testing::FaultyFileSystem faulty(*fp.files);
  faulty.failOpen["VELLIST1.DEF"] = kDeviceIoError;
  Platform withFault{fp.clock,  fp.console, fp.keyboard,      fp.line,
                     faulty,    fp.waiter,  fp.inheritedLine, fp.errors};
  fp.dir.write("VELLIST1.DEF", "");
  fp.keyboard.type("1\r7\r");
  EXPECT_EQ(runEditor(withFault, {}), 1);
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + "\r\nERROR:  57 \r\nIN LINE:  0 \r\n");
  EXPECT_EQ(fp.errors.lines, std::vector<std::string>{"VELEDIT: VELLIST1.DEF: device I/O error"});
}

TEST_F(EditorTest, AFileNotFoundInAMenuItemIsPassedOverAndTheMenuGoesOn) {
  testing::FaultyFileSystem faulty(*fp.files);
  faulty.failOpen["TE$$1.MP"] = kFileNotFound;
  Platform withFault{fp.clock, fp.console, fp.keyboard, fp.line, faulty, fp.waiter};
  const std::string before = testing::doorFile({"B", "A"});
  fp.dir.write("VELLIST1.DEF", before);
  fp.keyboard.type("1\r5\r7\r");
  EXPECT_EQ(runEditor(withFault, {}), 0);
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + kMainMenu + kMainMenu);
  EXPECT_EQ(fp.dir.read("VELLIST1.DEF"), before);
}

// A node text is part of file names: anything but letters and digits is
// refused with a line saying so and the node asked for again, so that no
// other file is opened or created (a directory VELLIST1 is there, through
// which 1/../../x would escape the doors directory).
TEST_F(EditorTest, ANodeTextOfAnythingButLettersAndDigitsIsRefused) {
  const std::string refused =
      "\r\nA node number is letters and digits only, such as 1 or 01.\r\n";
  const std::string typed[] = {"../x",       "1/../../etc", "1/../../escaped", "\\x",
                               "C:1",        "NOWHERE\\1",  std::string("1\0", 2), "1.DEF",
                               "1 2",        "*",           "\xc3\xa9",       "1\x1b[2J"};
  std::filesystem::create_directory(fp.dir.file("VELLIST1"));
  const auto before = fp.dir.files();
  for (const std::string& t : typed) {
    SCOPED_TRACE(t);
    fp.keyboard.type(t + "\r\r");
    EXPECT_EQ(runWhole(), 0);
    EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + refused + kNodePrompt);
    EXPECT_EQ(fp.dir.files(), before);
  }
  EXPECT_EQ(fp.errors.lines, std::vector<std::string>{});
}

// Another VELEDIT or a VELUPGRD holds node 1 (its lock file's lock): node 1 is refused with
// a line saying so and the node asked for again; its door menu file is not
// touched, and node 2 is opened as usual. Once the run ends, its own node is
// free again.
TEST_F(EditorTest, ANodeThatAnotherEditorHoldsIsRefused) {
  fp.dir.write("VELLIST1.DEF", testing::doorFile({"ONE"}));
  std::unique_ptr<File> other;
  bool taken = false;
  ASSERT_TRUE(p.files.open("VELLIST1.LCK", OpenMode::kReadWrite, &other).ok());
  ASSERT_TRUE(other->tryLock(&taken).ok());
  ASSERT_TRUE(taken);
  fp.keyboard.type("1\r2\ry\r7\r");
  EXPECT_EQ(runWhole(), 0);
  EXPECT_EQ(fp.console.output,
            kTitle + kNodePrompt +
                "\r\nNode 1 is open in another VELEDIT or VELUPGRD; choose it when that one ends.\r\n" +
                kNodePrompt + kCreateQuestion + kMainMenu);
  EXPECT_EQ(fp.dir.files(), (std::map<std::string, std::string>{
                                {"VELLIST1.DEF", testing::doorFile({"ONE"})},
                                {"VELLIST1.LCK", ""},
                                {"VELLIST2.DEF", ""},
                                {"VELLIST2.LCK", ""}}));
  std::unique_ptr<File> after;
  ASSERT_TRUE(p.files.open("VELLIST2.LCK", OpenMode::kReadWrite, &after).ok());
  ASSERT_TRUE(after->tryLock(&taken).ok());
  EXPECT_TRUE(taken);
}

// A door menu file that is a directory: the report, and its line on
// standard error.
TEST_F(EditorTest, ADirectoryForTheDoorMenuFileIsReported) {
  std::filesystem::create_directory(fp.dir.file("VELLIST1.DEF"));
  fp.keyboard.type("1\r");
  EXPECT_EQ(runWhole(), 1);
  EXPECT_EQ(fp.console.output, kTitle + kNodePrompt + "\r\nERROR:  75 \r\nIN LINE:  0 \r\n");
  EXPECT_EQ(fp.errors.lines, std::vector<std::string>{
                                 "VELEDIT: VELLIST1.DEF: path/file access error (Is a directory)"});
}

}  // namespace
}  // namespace vel
