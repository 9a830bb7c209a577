// The built sample door as a whole process: it sleeps while it waits for a
// key, whatever its standard input is, and ends at a key from the caller's
// line or the local keyboard.
#include <gtest/gtest.h>

#include <string>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

using testing::ChildOptions;
using testing::ChildProcess;
using testing::Stdio;

std::string dorInfo(const char* com) {
  return std::string("BBS\r\nA\r\nB\r\n") + com +
         "\r\n9600 BAUD,N,8,1\r\n 0 \r\nJANE\r\nDOE\r\nAUSTIN\r\n 0 \r\n 50 \r\n 5 \r\n";
}

const char kGreeting[] =
    "\r\nWelcome to the sample door, JANE DOE!\r\nYou have 5 minutes left; ANSI graphics "
    "off.\r\nPress any key to go back.\r\n";

enum class KeyFrom { kNone, kLine, kLocalKeyboard };

TEST(SampledoorProcess, WaitsForAKeyAsleep) {
  struct Row {
    const char* name;
    const char* com;
    Stdio input;
    KeyFrom key;  // kNone: the door is still waiting at the end of the test
    std::string screen, line;
  } rows[] = {
      {"remote caller, standard input /dev/null as under bbshost", "COM1", Stdio::kNull,
       KeyFrom::kLine, "Sample door: JANE DOE on COM1\r\n",
       std::string(kGreeting) + "\r\nBack to the doors.\r\n"},
      {"remote caller, the sysop presses a key", "COM1", Stdio::kTerminal,
       KeyFrom::kLocalKeyboard, "Sample door: JANE DOE on COM1\r\n",
       std::string(kGreeting) + "\r\nBack to the doors.\r\n"},
      {"local caller, standard input /dev/null", "COM0", Stdio::kNull, KeyFrom::kNone, kGreeting,
       ""},
      {"local caller at the terminal", "COM0", Stdio::kTerminal, KeyFrom::kLocalKeyboard,
       kGreeting, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::TempDir dir;
    dir.write("DORINFO1.DEF", dorInfo(r.com));
    ChildProcess child(ChildOptions{.argv = {sampledoor_PATH, "DORINFO1.DEF"},
                                    .dir = dir.path(),
                                    .input = r.input,
                                    .serialLine = true});
    ASSERT_TRUE(child.started());
    const std::string prompt = "Press any key to go back.\r\n";
    ASSERT_TRUE(r.line.empty() ? child.waitFor(prompt) : child.line()->waitFor(prompt));
    // Two seconds of waiting for the key; a loop that spun would use them.
    child.drain(2000);
    EXPECT_LT(child.processorSeconds(), 0.5);

    if (r.key == KeyFrom::kNone) continue;  // the child is killed as it goes
    if (r.key == KeyFrom::kLine) child.line()->type("k");
    if (r.key == KeyFrom::kLocalKeyboard) child.terminal()->type("x");
    ASSERT_TRUE(child.waitExit());
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_EQ(child.output(), r.screen);
    child.line()->drain(100);
    EXPECT_EQ(child.line()->output(), r.line);
  }
}

}  // namespace
}  // namespace vel
