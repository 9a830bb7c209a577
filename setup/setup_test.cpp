// Whole runs of VELSETUP: in-process against the fakes, and the built program
// with its answers on a pipe and typed on a terminal.
#include "setup/setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "common/testing/fakes.h"
#include "common/testing/child_process.h"
#include "common/testing/fault_file_system.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::typedLines;

using testing::FakePlatform;

const std::vector<std::string> kAnswers = {
    "y",        "1",    "DOORS.BAT", "2",       "N",      "ARENAS FOR THE BRAVE", "C:\\RBBS",
    "MESSAGES", "2",    "100",       "THE VELMORA'S LAIR", "JOHN", "DOE", "JOHNNY", "DOE",
    "ANYTOWN",  "NY",   "C:\\DOORS", "100"};

// Every file under root with its bytes, relative names sorted.
std::vector<std::pair<std::string, std::string>> snapshot(const testing::TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!e.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(e.path(), dir.path()).string();
    files.emplace_back(rel, dir.read(rel));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The doors directory is the scratch directory itself; drive C: is its c/.
class SetupRunTest : public ::testing::Test {
 protected:
  SetupRunTest() {
    std::filesystem::create_directories(fp.dir.file("c/RBBS"));
    ::setenv("VEL_DRIVE_C", fp.dir.file("c").c_str(), 1);
  }
  ~SetupRunTest() override { ::unsetenv("VEL_DRIVE_C"); }

  int run(const std::string& script) {
    fp.keyboard.type(script);
    Platform p = fp.platform();
    return runSetup(p, {});
  }

  FakePlatform fp;
};

TEST_F(SetupRunTest, ARefusalAtTheFirstQuestionLeavesTheDirectoryUnchanged) {
  fp.dir.write("VELNODE1.DEF", "old\r\n");
  fp.dir.write("VELLATCH", std::string(33, 'L'));
  fp.dir.write("c/RBBS/DOORS.BAT", "host\r\n");
  const auto before = snapshot(fp.dir);
  for (const char* answer : {"n", "No", "", "x", "  n"}) {
    SCOPED_TRACE(answer);
    std::vector<std::string> answers = kAnswers;
    answers[0] = answer;
    fp.console.output.clear();
    EXPECT_EQ(run(typedLines(answers)), 0);
    EXPECT_EQ(snapshot(fp.dir), before);
    const std::string& out = fp.console.output;
    const std::string last = "Do you wish to do this? ";
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    fp.keyboard = testing::FakeKeyboard();
  }
}

TEST_F(SetupRunTest, AWholeRunEndsWithoutAClosingMessage) {
  EXPECT_EQ(run(typedLines(kAnswers)), 0);
  const std::string& out = fp.console.output;
  const std::string last = "Enter maximum security level (ex: 100): ";
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_EQ(fp.dir.read("VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
  EXPECT_EQ(fp.dir.read("VELLATCH"), std::string(66, ' '));
}

TEST_F(SetupRunTest, AFailureEndsTheRunSilently) {
  std::vector<std::string> answers = kAnswers;
  answers[6] = "Q:\\RBBS";  // drive Q: is not mapped
  fp.console.output.clear();
  EXPECT_EQ(run(typedLines(answers)), 1);
  const std::string& out = fp.console.output;
  const std::string last = "Enter maximum security level (ex: 100): ";
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  EXPECT_TRUE(fp.dir.exists("DOORS.BAT"));
  EXPECT_FALSE(fp.dir.exists("DORINFO0.DEF"));
  EXPECT_FALSE(fp.dir.exists("VELLATCH"));
}

// Answers that end before the last question, wherever: nothing is written,
// standard error says so, and the result is 1.
TEST_F(SetupRunTest, TheEndOfTheInputEndsTheRunWithoutWritingAndSaysSo) {
  const auto before = snapshot(fp.dir);
  for (size_t given : {size_t{0}, size_t{1}, size_t{3}, kAnswers.size() - 1}) {
    SCOPED_TRACE(given);
    fp.errors.lines.clear();
    EXPECT_EQ(run(typedLines({kAnswers.begin(), kAnswers.begin() + static_cast<long>(given)})), 1);
    EXPECT_EQ(snapshot(fp.dir), before);
    EXPECT_EQ(fp.errors.lines, std::vector<std::string>{"VELSETUP: the answers ended before the "
                                                        "last question; nothing was written"});
  }
}

// A keyboard that echoes each line it reads into the screen record: the
// platform does so for lines from a pipe, the terminal for typed ones.
class EchoingKeyboard : public testing::FakeKeyboard {
 public:
  EchoingKeyboard(std::string& screen, const std::string& script)
      : FakeKeyboard(script), screen_(screen) {}
  bool readLine(std::string* line) override {
    if (!FakeKeyboard::readLine(line)) return false;
    screen_ += *line + "\r\n";
    return true;
  }

 private:
  std::string& screen_;
};

// The screen as a terminal shows it: xterm's clear, and each LF the program
// writes turned into CR LF by the terminal's output processing.
class TerminalScreen : public testing::FakeConsole {
 public:
  void write(std::string_view text) override {
    for (char c : text) output += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  void clearTerminal() override { output += "\x1b[H\x1b[2J"; }
};

// The screen of a whole run of the example answers, in process.
std::string modelRun(testing::FakeConsole& screen) {
  FakePlatform fp;
  EchoingKeyboard keyboard(screen.output, typedLines(kAnswers));
  Platform p{fp.clock, screen, keyboard, fp.line, *fp.files, fp.waiter};
  std::filesystem::create_directories(fp.dir.file("c/RBBS"));
  ::setenv("VEL_DRIVE_C", fp.dir.file("c").c_str(), 1);
  EXPECT_EQ(runSetup(p, {}), 0);
  ::unsetenv("VEL_DRIVE_C");
  return screen.output;
}

TEST(SetupProgram, RunsWithItsAnswersOnAPipe) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("doors"));
  std::filesystem::create_directories(dir.file("c/RBBS"));
  auto result = testing::runWithInput(
      {.argv = {VELSETUP_PATH}, .dir = dir.file("doors"), .env = {"VEL_DRIVE_C=" + dir.file("c")}},
      typedLines(kAnswers, "\n"));
  EXPECT_EQ(result.exitStatus, 0);

  // The same screen as the in-process run, answers echoed, no terminal clear.
  testing::FakeConsole screen;
  std::string want = modelRun(screen);
  want.erase(want.find("\x1b[2J"), 4);
  EXPECT_EQ(result.output, want);
  EXPECT_EQ(result.output.substr(result.output.size() - 45),
            "Enter maximum security level (ex: 100): 100\r\n");

  EXPECT_EQ(dir.read("doors/VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
  EXPECT_EQ(dir.read("c/RBBS/DOORS.BAT"),
            "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\n"
            "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\nVELPORTA 1\r\n"
            "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n");
  EXPECT_EQ(dir.read("doors/VELLATCH"), std::string(66, ' '));
}

// The built program stores N for an answer of N or NO in any case, and Y for
// everything else (line 7 of the node configuration, the file compared whole).
TEST(SetupProgram, TheShellAnswerGivesLineSeven) {
  const struct {
    const char* typed;
    const char* line7;
  } cases[] = {{"N", "N"}, {"n", "N"}, {"no", "N"}, {"No", "N"}, {"NO", "N"},
               {"", "Y"},  {"y", "Y"}, {"Y", "Y"},  {"nope", "Y"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.file("doors"));
    std::filesystem::create_directories(dir.file("c/RBBS"));
    std::vector<std::string> answers = kAnswers;
    answers[4] = c.typed;
    auto result = testing::runWithInput(
        {.argv = {VELSETUP_PATH}, .dir = dir.file("doors"), .env = {"VEL_DRIVE_C=" + dir.file("c")}},
        typedLines(answers, "\n"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("doors/VELNODE1.DEF"),
              std::string("DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n"
                          " 2 \r\n 100 \r\n") + c.line7 + "\r\n");
  }
}

TEST(SetupProgram, AnEmptyPipeEndsTheRunWithoutWritingAndSaysSo) {
  testing::TempDir dir;
  auto result = testing::runWithInput({.argv = {VELSETUP_PATH}, .dir = dir.path()}, "");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // Standard error follows the screen here.
  const std::string last =
      "Do you wish to do this? "
      "VELSETUP: the answers ended before the last question; nothing was written\n";
  ASSERT_GE(result.output.size(), last.size());
  EXPECT_EQ(result.output.substr(result.output.size() - last.size()), last);
}

TEST(SetupProgram, RunsOnATerminal) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("doors"));
  std::filesystem::create_directories(dir.file("c/RBBS"));
  const char* const prompts[] = {
      "Do you wish to do this? ",
      "Node number to initialize: ",
      "program (ex: DOORS.BAT): ",
      "Selection: ",
      "Do you wish to call the door in a shell (Y/N) ",
      "Enter the title of the doors area (ex: ARENAS FOR THE BRAVE): ",
      "Enter the drive & path your RBBS software is on (ex: C:\\RBBS): ",
      "Enter the name of your main messages file (ex: MESSAGES): ",
      "Enter the number of nodes (ex: 2): ",
      "(ex: 100): ",
      "Enter your BBS name (ex: THE VELMORA'S LAIR): ",
      "Enter the sysop's first name: ",
      "Enter the sysop's last name: ",
      "Enter the sysops remote logon first name: ",
      "Enter the sysops remote logon last name: ",
      "Enter your city: ",
      "Enter your state: ",
      "Enter the doors menu drive & path (ex: C:\\DOORS): ",
      "Enter maximum security level (ex: 100): ",
  };
  std::vector<testing::TypedAnswer> answers;
  for (size_t i = 0; i < kAnswers.size(); ++i) answers.push_back({prompts[i], kAnswers[i] + "\r"});
  auto result = testing::runOnTerminal(
      {.argv = {VELSETUP_PATH}, .dir = dir.file("doors"), .env = {"VEL_DRIVE_C=" + dir.file("c")}}, answers);
  EXPECT_EQ(result.exitStatus, 0);
  TerminalScreen screen;
  EXPECT_EQ(result.output, modelRun(screen));
  EXPECT_EQ(dir.read("doors/TEST.BAT"),
            "COPY DORINFO0.DEF DORINFO1.DEF\r\nIF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
            "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n");
  EXPECT_EQ(dir.read("doors/DORINFO0.DEF"),
            "THE VELMORA'S LAIR\r\nJOHN\r\nDOE\r\nCOM0\r\n9600 BAUD,N,8,1\r\n1\r\nJOHNNY\r\n"
            "DOE\r\nANYTOWN, NY\r\n0\r\n 100 \r\n60\r\n0\r\n");
}

}  // namespace
}  // namespace vel
