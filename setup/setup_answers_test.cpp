// The set-up dialogue: the exact screen, the input field rules and the
// answers they give.
#include "setup/setup_answers.h"

#include <gtest/gtest.h>

#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::typedLines;

using testing::FakePlatform;

// The example node: answers for the confirmation and the eighteen questions.
std::vector<std::string> exampleAnswers() {
  return {"y",       "1",        "DOORS.BAT",          "2",      "N",
          "ARENAS FOR THE BRAVE", "C:\\RBBS",         "MESSAGES", "2",    "100",
          "THE VELMORA'S LAIR",   "JOHN",               "DOE",    "JOHNNY", "DOE",
          "ANYTOWN", "NY",       "C:\\DOORS",         "100"};
}

// The example answers with answer `index` (0 is the confirmation) replaced.
std::vector<std::string> exampleWith(size_t index, const std::string& typed) {
  std::vector<std::string> a = exampleAnswers();
  a.at(index) = typed;
  return a;
}

const char kCreditsScreen[] =
    "\f\r\n\x1b[2J"
    "                     The Velmora Door Menu Set-up Program\r\n"
    "                                 Version 4.0\r\n"
    "\r\n"
    "  This program asks the questions that set up one node of the door menu\r\n"
    "  and then writes the node's configuration file, the door batch files in\r\n"
    "  the RBBS directory and in this directory, TEST.BAT with DORINFO0.DEF for\r\n"
    "  a local test visit, and the door lock file VELLATCH.\r\n"
    "\r\n"
    "  Free to copy and pass on unchanged; never for a fee.\r\n"
    "  New releases travel from board to board the same way: ask the sysop\r\n"
    "  of the board this copy came from.\r\n"
    "\r\n"
    "  Questions, bug reports and ideas:\r\n"
    "\r\n"
    "          The Velmora's Lair BBS\r\n"
    "          leave a comment to the sysop, or send mail to SYSOP\r\n"
    "\r\n"
    "  Run this program once for every node, from the doors directory, and give\r\n"
    "  every node a door batch file of its own: DOORS1.BAT, DOORS2.BAT, ...\r\n";

// What the screen shows after the credits (the keyboard fake does not echo;
// the answers themselves appear on a real screen).
const char kConfirmation[] =
    "\r\n\r\n\r\n"
    "You are about to initialize 'The Velmora's lair' menu system.\r\n"
    "\r\n"
    "Do you wish to do this? ";

const char kQuestions[] =
    "\r\n"
    "Node number to initialize: "
    "\r\n"
    "Enter the name of the 'bat' file that RBBS will use to call the menu\r\n"
    "program (ex: DOORS.BAT): "
    "\r\n"
    "Select the type of door log you wish to use:\r\n"
    "       0) No log\r\n"
    "       1) Abbreviated log\r\n"
    "       2) Standard log\r\n"
    "Selection: "
    "\r\n"
    "Do you wish to call the door in a shell (Y/N) "
    "\r\n"
    "Enter the title of the doors area (ex: ARENAS FOR THE BRAVE): "
    "\r\n"
    "Enter the drive & path your RBBS software is on (ex: C:\\RBBS): "
    "\r\n"
    "Enter the name of your main messages file (ex: MESSAGES): "
    "\r\n"
    "Enter the number of nodes (ex: 2): "
    "\r\n"
    "Enter the minimum security level to be exempt from the message/call ratio\r\n"
    "(ex: 100): "
    "\r\n"
    "Enter your BBS name (ex: THE VELMORA'S LAIR): "
    "\r\n"
    "Enter the sysop's first name: "
    "\r\n"
    "Enter the sysop's last name: "
    "\r\n"
    "Enter the sysops remote logon first name: "
    "\r\n"
    "Enter the sysops remote logon last name: "
    "\r\n"
    "Enter your city: "
    "\r\n"
    "Enter your state: "
    "\r\n"
    "Enter the doors menu drive & path (ex: C:\\DOORS): "
    "\r\n"
    "Enter maximum security level (ex: 100): ";

TEST(SetupDialogue, ShowsTheCreditsAndAsksTheQuestionsInOrder) {
  FakePlatform fp;
  fp.keyboard.type(typedLines(exampleAnswers()));
  Platform p = fp.platform();
  SetupAnswers a;
  ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
  EXPECT_EQ(fp.console.output, std::string(kCreditsScreen) + kConfirmation + kQuestions);
  EXPECT_TRUE(fp.keyboard.empty());

  EXPECT_EQ(a.nodeNumber, "1");
  EXPECT_EQ(a.doorBatchName, "DOORS.BAT");
  EXPECT_EQ(a.logType, 2);
  EXPECT_EQ(a.useShell, "N");
  EXPECT_EQ(a.doorsTitle, "ARENAS FOR THE BRAVE");
  EXPECT_EQ(a.rbbsPath, "C:\\RBBS");
  EXPECT_EQ(a.messagesFile, "MESSAGES");
  EXPECT_EQ(a.nodeCount, 2);
  EXPECT_EQ(a.ratioExemptSecurity, 100);
  EXPECT_EQ(a.bbsName, "THE VELMORA'S LAIR");
  EXPECT_EQ(a.sysopFirstName, "JOHN");
  EXPECT_EQ(a.sysopLastName, "DOE");
  EXPECT_EQ(a.sysopLogonFirstName, "JOHNNY");
  EXPECT_EQ(a.sysopLogonLastName, "DOE");
  EXPECT_EQ(a.city, "ANYTOWN");
  EXPECT_EQ(a.state, "NY");
  EXPECT_EQ(a.doorsPath, "C:\\DOORS");
  EXPECT_EQ(a.maxSecurity, 100);
}

TEST(SetupDialogue, NOrNoInAnyCaseTurnsTheShellOff) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"N", "N"},   {"  N  ", "N"}, {"\"N\"", "N"}, {"n", "N"},   {"no", "N"},
               {"NO", "N"},  {"nO", "N"},    {"", "Y"},        {"Y", "Y"},   {"y", "Y"},
               {"NOT", "Y"}, {"nope", "Y"},  {"X", "Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePlatform fp;
    fp.keyboard.type(typedLines(exampleWith(4, c.typed)));
    Platform p = fp.platform();
    SetupAnswers a;
    ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
    EXPECT_EQ(a.useShell, c.stored);
  }
}

TEST(SetupDialogue, TextAnswersFollowTheFieldRule) {
  const struct {
    const char* typed;
    const char* value;
  } cases[] = {
      {"   ARENAS FOR THE BRAVE   ", "ARENAS FOR THE BRAVE"},  // blanks around dropped
      {"\"DOORS, GAMES AND MORE\"", "DOORS, GAMES AND MORE"},  // quotes keep the comma
      {"DOORS, GAMES AND MORE", "DOORS"},                      // unquoted: cut at the comma
      {"  \"  PADDED  \"  ", "  PADDED  "},                     // inside quotes blanks stay
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePlatform fp;
    fp.keyboard.type(typedLines(exampleWith(5, c.typed)));
    Platform p = fp.platform();
    SetupAnswers a;
    ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
    EXPECT_EQ(a.doorsTitle, c.value);
  }
}

TEST(SetupDialogue, NodeNumberIsKeptAsTyped) {
  FakePlatform fp;
  fp.keyboard.type(typedLines(exampleWith(1, " 03 ")));
  Platform p = fp.platform();
  SetupAnswers a;
  ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
  EXPECT_EQ(a.nodeNumber, "03");
}

// The node number goes into every per-node file name: anything but letters
// and digits is refused with a line saying so and asked again, so that no
// name of the set-up reaches outside the node's own files.
TEST(SetupDialogue, ANodeNumberOfAnythingButLettersAndDigitsIsAskedAgain) {
  const std::string typed[] = {"",    "../x", "1/../../escaped", "\\x",        "C:1",
                               "1 2", "*",    "1.DEF",           "\"..\\1\"", "\xc3\xa9",
                               std::string("1\0", 2),               "1\x1b[2J"};
  for (const std::string& t : typed) {
    SCOPED_TRACE(t);
    FakePlatform fp;
    std::vector<std::string> answers = exampleAnswers();
    answers.insert(answers.begin() + 1, t);
    fp.keyboard.type(typedLines(answers));
    Platform p = fp.platform();
    SetupAnswers a;
    ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
    EXPECT_EQ(a.nodeNumber, "1");
    std::string questions = kQuestions;
    questions.insert(0, "\r\nNode number to initialize: "
                        "\r\nA node number is letters and digits only, such as 1 or 01.\r\n");
    EXPECT_EQ(fp.console.output, std::string(kCreditsScreen) + kConfirmation + questions);
  }
}

TEST(SetupDialogue, ANumberThatDoesNotFitSixteenBitsIsAskedAgain) {
  FakePlatform fp;
  // logType: four answers refused, then 7 (any value is taken).
  std::vector<std::string> typed = exampleWith(3, " 7 ");
  typed.insert(typed.begin() + 3, {"abc", "32768", "", "2,3"});
  fp.keyboard.type(typedLines(typed));
  Platform p = fp.platform();
  SetupAnswers a;
  ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
  EXPECT_EQ(a.logType, 7);
  EXPECT_EQ(a.useShell, "N");
  EXPECT_EQ(a.nodeCount, 2);

  const std::string again = "Selection: Please type a whole number from -32768 to 32767.\r\n";
  std::string questions = kQuestions;
  questions.insert(questions.find("Selection: "), again + again + again + again);
  EXPECT_EQ(fp.console.output, std::string(kCreditsScreen) + kConfirmation + questions);
}

TEST(SetupDialogue, NumbersTakeTheWholeSixteenBitRange) {
  FakePlatform fp;
  fp.keyboard.type(typedLines(exampleWith(9, "-32768")));
  Platform p = fp.platform();
  SetupAnswers a;
  ASSERT_EQ(askSetupAnswers(p, &a), SetupChoice::kProceed);
  EXPECT_EQ(a.ratioExemptSecurity, -32768);
}

TEST(SetupDialogue, OnlyAnAnswerBeginningWithYGoesOn) {
  const struct {
    const char* typed;
    SetupChoice choice;
  } cases[] = {{"y", SetupChoice::kProceed},   {"Yes", SetupChoice::kProceed},
               {"  yes", SetupChoice::kProceed}, {"n", SetupChoice::kDeclined},
               {"", SetupChoice::kDeclined},   {"ok", SetupChoice::kDeclined},
               {"\"y\"", SetupChoice::kProceed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FakePlatform fp;
    fp.keyboard.type(typedLines(exampleWith(0, c.typed)));
    Platform p = fp.platform();
    SetupAnswers a;
    EXPECT_EQ(askSetupAnswers(p, &a), c.choice);
    if (c.choice == SetupChoice::kDeclined) {
      EXPECT_EQ(fp.console.output, std::string(kCreditsScreen) + kConfirmation);
    }
  }
}

TEST(SetupDialogue, TheEndOfTheInputEndsTheDialogueAtAnyQuestion) {
  const std::vector<std::string> all = exampleAnswers();
  for (size_t answered = 0; answered < all.size(); ++answered) {
    SCOPED_TRACE(answered);
    FakePlatform fp;
    fp.keyboard.type(typedLines({all.begin(), all.begin() + static_cast<long>(answered)}));
    Platform p = fp.platform();
    SetupAnswers a;
    EXPECT_EQ(askSetupAnswers(p, &a), SetupChoice::kEnded);
  }
}

}  // namespace
}  // namespace vel
