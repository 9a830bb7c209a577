// The door menu as one door of another BBS: bbshost --dropfile run as
// Synchronet, Mystic and ENiGMA run a Linux door, with their drop files, on
// the terminal they give it or on the socket Synchronet hands a socket door.
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "tools/bbshost/demo_bbs_test_support.h"
#include "tools/bbshost/parent_drop_file_samples.h"

namespace vel {
namespace {

using ParentDoor = DemoBbs;

// The banner line of the menu's screen that shows the level and the time.
std::string levelLine(const std::string& screen) {
  const size_t at = screen.rfind("= SEC LVL:");
  return at == std::string::npos ? std::string() : screen.substr(at, screen.find("\r\n", at) - at);
}

// The door information file the host writes for the menu, for JOHN SMITH
// or the alias JSMITH.
std::string dorInfo(const std::string& first, const std::string& last, const std::string& baud,
                    const std::string& city, int level, int minutes) {
  return testing::crlf({"VELMORA TEST BBS", "THE", "SYSOP", "COM1", baud + " BAUD,N,8,1", " 0 ", first, last, city,
                        " 1 ", " " + std::to_string(level) + " ", " " + std::to_string(minutes) + " "});
}

// Each parent runs the door on a terminal of its own, echoing and in line
// mode, with the drop file in its node's directory: the menu shows that
// caller, that level and those minutes (less five: the menu ends a visit
// five minutes early), on the node the parent names, with
// nothing asked; the terminal is as the parent left it after the door.
TEST_F(ParentDoor, TheCallerOfEachParentOnItsTerminal) {
  addNodesThreeAndFour();
  struct Row {
    const char* fileName;
    const char* bytes;
    std::vector<std::string> options;
    int node;
    std::string dorInfo;
    const char* levelLine;
  } rows[] = {
      {"DOOR32.SYS", samples::kSynchronetStdioDoor32, {}, 3, dorInfo("JOHN", "SMITH", "38400", "", 50, 45),
       "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 40 ="},
      {"DOOR.SYS", samples::kMysticDoorSys, {"--node", "3"}, 3, dorInfo("JOHN", "SMITH", "38400", "Austin, TX", 50, 45),
       "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 40 ="},
      {"DORINFO1.DEF", samples::kMysticDorInfo, {"--node", "4"}, 4, dorInfo("JSMITH", "", "38400", "Austin, TX", 50, 45),
       "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 40 ="},
      {"DORINFO3.DEF", samples::kEnigmaDorInfo, {"--node", "2"}, 2, dorInfo("JSMITH", "", "57600", "Austin, TX", 30, 546),
       "= SEC LVL: 30                ARENAS FOR THE BRAVE              TIME LEFT: 541 ="},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fileName);
    root_.write(std::string("parent/node3/") + r.fileName, r.bytes);
    std::vector<std::string> argv = {bbshost_PATH, "--dropfile", root_.file(std::string("parent/node3/") + r.fileName)};
    argv.insert(argv.end(), r.options.begin(), r.options.end());
    argv.push_back("DOORS*.BAT");
    ChildProcess door(ChildOptions{.argv = argv, .dir = root_.file("c/RBBS"), .env = clockEnv(),
                                   .input = Stdio::kTerminal, .output = Stdio::kTerminal});
    ASSERT_TRUE(door.waitFor(kPrompt)) << door.output();
    EXPECT_EQ(door.output().rfind("\r\nVELMORA TEST BBS, node " + std::to_string(r.node) + "\r\n\r\n\f\r\n", 0), 0u)
        << door.output();
    EXPECT_EQ(levelLine(door.output()), r.levelLine);
    EXPECT_EQ(rbbs("DORINFO" + std::to_string(r.node) + ".DEF"), r.dorInfo);
    door.type("E\r");
    ASSERT_TRUE(door.waitExit(20000)) << door.output();
    EXPECT_EQ(door.exitStatus(), 0);
    struct termios t = {};
    ASSERT_EQ(::tcgetattr(door.terminal()->slave(), &t), 0);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    const std::string log = rbbs("BBSHOST.LOG");
    const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_EQ(last.substr(19), "  node " + std::to_string(r.node) + "  standard input  " +
                                   (r.dorInfo.find("JSMITH") != std::string::npos ? "JSMITH" : "JOHN SMITH") +
                                   "  from 21:05:00  E\n");
  }
  EXPECT_FALSE(exists(root_.file("c/RBBS/BBSHOST.PWD")));
}

// The parent hangs up its terminal when its caller goes (ENiGMA, Mystic and
// Synchronet's stdio doors give SIGHUP): the host hangs the node up and ends,
// and the node is free for the next caller.
TEST_F(ParentDoor, TheParentHangsUp) {
  root_.write("parent/node1/door32.sys", samples::kEnigmaDoor32);
  const std::vector<std::string> argv = {bbshost_PATH, "--dropfile", root_.file("parent/node1/door32.sys"), "--node",
                                         "1", "DOORS*.BAT"};
  for (int call = 1; call <= 2; ++call) {
    ChildProcess door(ChildOptions{.argv = argv, .dir = root_.file("c/RBBS"), .env = clockEnv(),
                                   .input = Stdio::kTerminal, .output = Stdio::kTerminal});
    ASSERT_TRUE(door.waitFor(kPrompt)) << door.output();
    EXPECT_EQ(door.output().rfind("\r\nVELMORA TEST BBS, node 1\r\n", 0), 0u) << door.output();
    door.terminal()->hangUp();
    ASSERT_TRUE(door.waitExit(20000));
    EXPECT_EQ(door.exitStatus(), 0);
  }
  const std::string log = rbbs("BBSHOST.LOG");
  EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1).substr(19),
            "  node 1  standard input  JOHN SMITH  from 21:05:00  hang-up\n");
}

// Synchronet hands a socket door its caller's line in DOOR32.SYS (comm type
// 2, handle 10), without telnet: the menu's bytes go on it as they are, and
// after the door the parent's socket is as it was, still its caller's.
TEST_F(ParentDoor, TheSocketSynchronetHands) {
  addNodesThreeAndFour();
  root_.write("parent/node3/DOOR32.SYS", samples::kSynchronetSocketDoor32);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int flags = ::fcntl(pair[1], F_GETFL);
  ChildProcess door(ChildOptions{
      .argv = {bbshost_PATH, "--dropfile", root_.file("parent/node3/DOOR32.SYS"), "DOORS*.BAT"},
      .dir = root_.file("c/RBBS"),
      .env = clockEnv(),
      .input = Stdio::kNull,
      .handed = {{10, pair[1]}}});
  testing::OutputReader caller(pair[0]);
  ASSERT_TRUE(caller.waitFor(kPrompt)) << caller.output() << door.output();
  EXPECT_EQ(caller.output().rfind("\r\nVELMORA TEST BBS, node 3\r\n\r\n\f\r\n", 0), 0u) << caller.output();
  EXPECT_EQ(caller.output().find('\xff'), std::string::npos);
  EXPECT_EQ(levelLine(caller.output()), "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: 40 =");
  ASSERT_EQ(::write(pair[0], "E\r", 2), 2);
  ASSERT_TRUE(door.waitExit(20000)) << door.output();
  EXPECT_EQ(door.exitStatus(), 0);
  EXPECT_EQ(::fcntl(pair[1], F_GETFL), flags);
  ASSERT_EQ(::write(pair[1], "BACK AT THE BBS", 15), 15);
  ASSERT_TRUE(caller.waitFor("BACK AT THE BBS")) << caller.output();
  ::close(pair[0]);
  ::close(pair[1]);
}

// A drop file the host cannot take: exit status 1 and the reason, nothing
// sent to the caller.
TEST_F(ParentDoor, ADropFileItCannotTake) {
  root_.write("parent/DOOR32.SYS", "2\n0\n38400\nMystic\n7\nJOHN SMITH\nJsmith\nfifty\n45\n1\n3\n");
  struct Row {
    std::string path;
    std::string error;
  } rows[] = {
      {root_.file("parent/DOOR32.SYS"),
       "bbshost: " + root_.file("parent/DOOR32.SYS") +
           ": line 8 of the DOOR32.SYS (security level) is not a number: \"fifty\"\n"},
      {root_.file("parent/node9/DOOR32.SYS"),
       "bbshost: " + root_.file("parent/node9/DOOR32.SYS") + ": No such file or directory\n"},
  };
  for (const Row& r : rows) {
    const testing::ProgramResult run = testing::runWithInput(
        {.argv = {bbshost_PATH, "--dropfile", r.path, "DOORS*.BAT"}, .dir = root_.file("c/RBBS"), .env = env_}, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, r.error);
  }
}

}  // namespace
}  // namespace vel
