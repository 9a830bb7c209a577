// The sample door against the fake platform: where it greets, when it ends.
#include "tools/sampledoor/sample_door.h"

#include <gtest/gtest.h>

#include "common/testing/fakes.h"

namespace vel {
namespace {

std::string dorInfo(const char* com, const char* graphics, const char* minutes) {
  return std::string("BBS\r\nA\r\nB\r\n") + com + "\r\n9600 BAUD,N,8,1\r\n 0 \r\nJANE\r\nDOE\r\nAUSTIN\r\n" +
         graphics + "\r\n 50 \r\n" + minutes + "\r\n";
}

TEST(SampleDoor, LocalCallerOnTheLocalScreen) {
  testing::FakePlatform p;
  p.dir.write("DORINFO1.DEF", dorInfo("COM0", " 0 ", " 23 "));
  p.keyboard.type("x");
  Platform platform = p.platform();
  EXPECT_EQ(runSampleDoor(platform, {"DORINFO1.DEF"}), 0);
  EXPECT_EQ(p.console.output,
            "\r\nWelcome to the sample door, JANE DOE!\r\nYou have 23 minutes left; ANSI graphics "
            "off.\r\nPress any key to go back.\r\n");
  EXPECT_FALSE(p.line.isOpen());
  EXPECT_EQ(p.line.sent, "");
}

TEST(SampleDoor, RemoteCallerOnTheLine) {
  struct Row {
    const char* name;
    std::string incoming;
    std::string localKeys;
    bool carrier;
    std::string after;
  } rows[] = {
      {"a key takes the caller back", "k", "", true, "\r\nBack to the doors.\r\n"},
      {"a key at the local keyboard takes the caller back", "", "x", true,
       "\r\nBack to the doors.\r\n"},
      {"a lost carrier ends the door", "", "", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::FakePlatform p;
    p.dir.write("DORINFO1.DEF", dorInfo("COM1", " 1 ", " 40 "));
    p.line.incoming = r.incoming;
    p.keyboard.type(r.localKeys);
    p.line.carrier = r.carrier;
    Platform platform = p.platform();
    EXPECT_EQ(runSampleDoor(platform, {"DORINFO1.DEF"}), 0);
    EXPECT_EQ(p.line.openedSpec, "COM1:9600,N,8,1");
    EXPECT_EQ(p.line.sent,
              "\r\nWelcome to the sample door, \x1b[1;33mJANE DOE\x1b[0m!\r\nYou have 40 minutes "
              "left; ANSI graphics on.\r\nPress any key to go back.\r\n" +
                  r.after);
    EXPECT_EQ(p.console.output, "Sample door: JANE DOE on COM1\r\n");
  }
}

// After the host's CTTY COM1 the caller's line is the door's console: the
// door talks there, as a Linux door on its standard input and output, and
// never opens the port; the end of that input is the caller's hang-up.
TEST(SampleDoor, RemoteCallerOnTheConsole) {
  for (const bool key : {true, false}) {
    SCOPED_TRACE(key ? "a key takes the caller back" : "the caller hangs up");
    testing::FakePlatform p;
    p.dir.write("DORINFO1.DEF", dorInfo("COM1", " 0 ", " 40 "));
    if (key) p.keyboard.type("k");
    p.keyboard.ended = !key;
    Platform platform = p.platform();
    EXPECT_EQ(runSampleDoor(platform, {"DORINFO1.DEF"}, [](int port) { return port == 1; }), 0);
    EXPECT_EQ(p.console.output,
              "\r\nWelcome to the sample door, JANE DOE!\r\nYou have 40 minutes left; ANSI graphics "
              "off.\r\nPress any key to go back.\r\n" +
                  std::string(key ? "\r\nBack to the doors.\r\n" : ""));
    EXPECT_FALSE(p.line.isOpen());
    EXPECT_EQ(p.line.openedSpec, "");
  }
}

TEST(SampleDoor, EndsWhenTheCallersTimeIsUp) {
  testing::FakePlatform p;
  p.dir.write("DORINFO1.DEF", dorInfo("COM0", " 0 ", " 2 "));
  p.keyboard.patience = 10;
  Platform platform = p.platform();
  EXPECT_EQ(runSampleDoor(platform, {"DORINFO1.DEF"}), 0);
  EXPECT_EQ(p.clock.timeText(), "21:02:00");
}

// Nothing on the screen; the usage, or the file and the reason, on standard
// error.
TEST(SampleDoor, ABadCommandLineOrDropFile) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> errors;
  } rows[] = {
      {"no drop file named", {}, 2,
       {"Usage: sampledoor DROPFILE\nsampledoor --help tells more."}},
      {"two named", {"DORINFO1.DEF", "DORINFO2.DEF"}, 2,
       {"Usage: sampledoor DROPFILE\nsampledoor --help tells more."}},
      {"a drop file of no known kind", {"CALLER.TXT"}, 1,
       {"sampledoor: CALLER.TXT: bad file name"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::FakePlatform p;
    Platform platform = p.platform();
    EXPECT_EQ(runSampleDoor(platform, r.args), r.status);
    EXPECT_EQ(p.errors.lines, r.errors);
    EXPECT_EQ(p.console.output, "");
  }
  testing::FakePlatform p;
  Platform platform = p.platform();
  EXPECT_EQ(runSampleDoor(platform, {"DORINFO1.DEF"}), 1);
  EXPECT_EQ(p.errors.lines, std::vector<std::string>{"sampledoor: DORINFO1.DEF: file not found "
                                                     "(No such file or directory)"});
}

}  // namespace
}  // namespace vel
