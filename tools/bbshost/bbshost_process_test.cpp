// Whole visits through the built programs: a demo BBS laid out by velsample
// and set up by VELSETUP, bbshost running the batch files VELSETUP wrote,
// VELPORTA and sampledoor; local at a terminal and remote over loopback
// telnet, under a chosen clock.
#include "tools/bbshost/demo_bbs_test_support.h"

namespace vel {
namespace {

TEST_F(DemoBbs, RemoteVisitOverTelnet) {
  const int port = startListener();
  {
    TelnetClient c(port);
    answerNames(c, 1, "jane", "doe");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_EQ(c.sinceMark(), menuScreen(55));
    c.type("1\r\n");
    ASSERT_TRUE(c.waitFor("Press any key to go back.\r\n")) << c.screen();
    EXPECT_EQ(c.sinceMark(), "1\r\f\r\nEntering ARENA OF DEATH" + blanks(19) +
                                 "\r\n\r\nWelcome to the sample door, JANE DOE!\r\n"
                                 "You have 55 minutes left; ANSI graphics off.\r\n"
                                 "Press any key to go back.\r\n");
    // The drop file the door read, while it runs.
    EXPECT_EQ(doors("RCTTY1.BAT"), "COMMAND /C ARENA.BAT 1\r\nDOORS1.BAT\r\n");
    c.type("x");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_EQ(c.sinceMark(), "\r\nBack to the doors.\r\n" + menuScreen(55));
    c.type("E\r\n");
    ASSERT_TRUE(c.waitForClose()) << c.screen();
  }
  ASSERT_EQ(batchEnded(1), "E");
  EXPECT_EQ(rbbs("DORINFO1.DEF"),
            "VELMORA TEST BBS\r\nTHE\r\nSYSOP\r\nCOM1\r\n9600 BAUD,N,8,1\r\n 0 \r\nJANE\r\nDOE\r\n"
            "LINUX\r\n 0 \r\n 50 \r\n 60 \r\n");
  // Entered at 21:05 with 55 minutes left (the real 21:05 is 75900 seconds
  // after midnight: 00 3E 14 91 as an MBF single).
  EXPECT_EQ(doors("PCBOARD1.SYS"),
            testing::concat({"-1 0 0 0N 0", "NA", "9600 9600 ", testing::bytes({0x02, 0x00}), "JANE",
                             blanks(23), testing::bytes({0x00, 0x3E, 0x14, 0x91}), "21:05",
                             testing::bytes({0x37, 0x00, 0x00, 0x00, 0x01}), "0000100001",
                             testing::bytes({0x00, 0x00, 0x00, 0x00}), blanks(4), "JANE DOE", blanks(17),
                             testing::bytes({0x3C, 0x00, 0x01}), "00:00 0 0",
                             testing::bytes({0x00, 0x00, 0x00, 0x00}), "1", blanks(2)}));
  EXPECT_EQ(doors("VELJRNL1"), "JANE DOE : COMMAND /C ARENA.BAT : 01-15-1990\r\n");
  EXPECT_FALSE(exists("c/DOORS/RCTTY1.BAT"));
  // The visit ends 5 minutes before the host's 60: minute 1320 of day 32886
  // (01-15-1990 counted from 01-01-1900).
  EXPECT_EQ(doors("VELNODE1.USR"),
            testing::crlf({"JANE DOE", " 60 ", " 32886 ", " 1320 ", "COM1", "9600 BAUD,N,8,1", " 0 ", " 50 ",
                           "VELMORA TEST BBS", "THE", "SYSOP"}));

  // The node is free for the next caller.
  TelnetClient next(port);
  answerNames(next, 1, "bob", "smith");
  ASSERT_TRUE(next.waitFor(kPrompt)) << next.screen();
  EXPECT_EQ(stopListener(), 0);
}

// Without --bbs and --sysop the host names the BBS and its sysop as VELSETUP
// was told for the node (the doors directory its batch file names, and
// that directory's DORINFO0.DEF).
TEST_F(DemoBbs, TheBbsAndSysopAsVelsetupWasTold) {
  std::string test = doors("DORINFO0.DEF");
  test.replace(0, test.find("\r\nCOM0"), "THE NORTHERN STAR\r\nALICE\r\nMARTIN");
  root_.write("c/DOORS/DORINFO0.DEF", test);
  const int port = startListener();
  {
    TelnetClient c(port);
    ASSERT_TRUE(c.waitFor("First name: ")) << c.screen();
    EXPECT_EQ(c.screen().substr(c.screen().find("\r\nTHE")), "\r\nTHE NORTHERN STAR, node 1\r\n\r\nFirst name: ");
    c.type("jane\r\ndoe\r\n");
    ASSERT_TRUE(c.waitFor("New password: ")) << c.screen();
    c.type(kPassword + "\r\n");
    ASSERT_TRUE(c.waitFor("Again: ")) << c.screen();
    c.type(kPassword + "\r\n");
    ASSERT_TRUE(c.waitFor("THE NORTHERN STAR")) << c.screen();
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
  }
  EXPECT_EQ(batchEnded(1), "hang-up");
  EXPECT_EQ(rbbs("DORINFO1.DEF"), testing::crlf({"THE NORTHERN STAR", "ALICE", "MARTIN", "COM1", "9600 BAUD,N,8,1",
                                                 " 0 ", "JANE", "DOE", "LINUX", " 0 ", " 50 ", " 60 "}));
  EXPECT_EQ(stopListener(), 0);
}

// A caller who hangs up drops the carrier for the rest of the node's batch.
// In the menu, the menu stops. Inside a door, the door ends on the carrier
// loss, the doors batch starts the menu again, and the menu finds the line
// without a carrier, as it finds a modem whose caller has gone; it frees the
// door's lock. Either way the node is free for the next caller, who gets
// node 1 again.
TEST_F(DemoBbs, DisconnectDropsTheCarrier) {
  struct Row {
    std::string where;
    std::string keys;      // typed at the door prompt before the hang-up
    std::string waitText;  // seen after those keys, before the hang-up
    std::string lockThen;  // VELLATCH then
    std::vector<std::string> logEnd;
    std::string journal;
  } rows[] = {
      {"in the menu", "", "", blanks(66),
       {"", kPrompt + "CARRIER DROPPED!", "\f", "", "C:\\DOORS>IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT", "",
        "C:\\DOORS>C:", "", "C:\\DOORS>CD \\RBBS", ""},
       ""},
      {"inside a door", "1\r\n", "Press any key to go back.\r\n", "ARENA OF DEATH" + blanks(19) + blanks(33),
       {"C:\\DOORS>COMMAND /C ARENA.BAT 1", "", "C:\\DOORS>SAMPLEDOOR PCBOARD1.SYS", "Sample door: JANE DOE on COM1", "",
        "C:\\DOORS>DOORS1.BAT", "", "C:\\DOORS>VELPORTA 1", "CARRIER DROPPED!", "\f", "",
        "C:\\DOORS>IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT", "", "C:\\DOORS>C:", "", "C:\\DOORS>CD \\RBBS", ""},
       "JANE DOE : COMMAND /C ARENA.BAT : 01-15-1990\r\n"},
  };
  const int port = startListener();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    {
      TelnetClient c(port);
      answerNames(c, 1, "jane", "doe");
      ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
      c.type(r.keys);
      ASSERT_TRUE(c.waitFor(r.waitText)) << c.screen();
      EXPECT_EQ(doors("VELLATCH"), r.lockThen);
    }
    ASSERT_EQ(batchEnded(1), "hang-up") << rbbs("NODE1.LOG");
    const std::vector<std::string> log = testing::linesOf(lastVisit(1));
    ASSERT_GE(log.size(), r.logEnd.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(r.logEnd.size()), log.end()), r.logEnd);
    EXPECT_FALSE(exists("c/DOORS/RCTTY1.BAT"));
    EXPECT_EQ(doors("VELLATCH"), blanks(66));
    EXPECT_EQ(exists("c/DOORS/VELJRNL1") ? doors("VELJRNL1") : "", r.journal);
  }
  TelnetClient next(port);
  answerNames(next, 1, "bob", "smith");
  ASSERT_TRUE(next.waitFor(kPrompt)) << next.screen();
  EXPECT_EQ(stopListener(), 0);
}

TEST_F(DemoBbs, TwoCallersAndOneLockedDoor) {
  const int port = startListener();
  TelnetClient a(port);
  answerNames(a, 1, "jane", "doe");
  ASSERT_TRUE(a.waitFor(kPrompt)) << a.screen();
  TelnetClient b(port);
  answerNames(b, 2, "bob", "smith");
  ASSERT_TRUE(b.waitFor(kPrompt)) << b.screen();
  {
    TelnetClient third(port);
    ASSERT_TRUE(third.waitForClose());
    EXPECT_EQ(third.screen(), "All nodes are busy. Please call again later.\r\n");
  }
  a.type("1\r\n");
  ASSERT_TRUE(a.waitFor("Press any key to go back.\r\n")) << a.screen();
  b.sinceMark();
  b.type("1\r\n");
  ASSERT_TRUE(b.waitFor(kPrompt)) << b.screen();
  EXPECT_EQ(b.sinceMark(), "1\r\r\n\r\n         Sorry, node  1 is using that door now.  Try back later.\r\n" +
                               menuScreen(55));
  a.type("x");
  ASSERT_TRUE(a.waitFor(kPrompt)) << a.screen();
  b.type("1\r\n");
  ASSERT_TRUE(b.waitFor("Press any key to go back.\r\n")) << b.screen();
  EXPECT_EQ(b.sinceMark(), "1\r\f\r\nEntering ARENA OF DEATH" + blanks(19) +
                               "\r\n\r\nWelcome to the sample door, BOB SMITH!\r\n"
                               "You have 55 minutes left; ANSI graphics off.\r\n"
                               "Press any key to go back.\r\n");
  // SIGTERM hangs up both nodes: the door sees the carrier drop, the menu
  // ends, and the host ends with them.
  EXPECT_EQ(stopListener(), 0);
  EXPECT_TRUE(a.waitForClose());
  EXPECT_TRUE(b.waitForClose());
  EXPECT_EQ(doors("VELJRNL1"), "JANE DOE : COMMAND /C ARENA.BAT : 01-15-1990\r\n");
  EXPECT_EQ(doors("VELJRNL2"), "BOB SMITH : COMMAND /C ARENA.BAT : 01-15-1990\r\n");
}

TEST_F(DemoBbs, LocalVisitAtTheTerminal) {
  ChildProcess host({.argv = {bbshost_PATH, "--first", "jane", "--last", "doe", "DOORS*.BAT"},
                     .dir = root_.file("c/RBBS"),
                     .env = clockEnv(),
                     .input = Stdio::kTerminal,
                     .output = Stdio::kTerminal});
  ASSERT_TRUE(host.waitFor("Press <ENTER> to continue:")) << host.output();
  host.type("\r");
  ASSERT_TRUE(host.waitFor(kPrompt)) << host.output();
  host.type("4\r");
  ASSERT_TRUE(host.waitFor("Press any key to go back.\r\n")) << host.output();
  const size_t door = host.output().find("\r\nC:\\DOORS>COMMAND /C EMPIRE.BAT 1\r\n");
  ASSERT_NE(door, std::string::npos) << host.output();
  EXPECT_EQ(host.output().substr(door),
            "\r\nC:\\DOORS>COMMAND /C EMPIRE.BAT 1\r\n"
            "\r\nC:\\DOORS>SAMPLEDOOR PCBOARD1.SYS\r\n"
            "\r\nWelcome to the sample door, JANE DOE!\r\n"
            "You have 55 minutes left; ANSI graphics off.\r\n"
            "Press any key to go back.\r\n");
  host.type("x");
  ASSERT_TRUE(host.waitFor("\r\nC:\\DOORS>DOORS1.BAT\r\n")) << host.output();
  ASSERT_TRUE(host.waitFor("Press <ENTER> to continue:")) << host.output();
  host.type("\r");
  ASSERT_TRUE(host.waitFor(kPrompt)) << host.output();
  host.type("E\r");
  ASSERT_TRUE(host.waitFor("\r\nC:\\DOORS>CD \\RBBS\r\n")) << host.output();
  ASSERT_TRUE(host.waitExit(20000));
  EXPECT_EQ(host.exitStatus(), 0);
  EXPECT_EQ(doors("DORINFO1.DEF"),
            testing::crlf({"VELMORA TEST BBS", "THE", "SYSOP", "COM0", "9600 BAUD,N,8,1", " 0 ", "JANE",
                           "DOE", "LINUX", " 0 ", " 50 ", " 60 "}));
  // The door read the version 12 record: 55 minutes are 3300 seconds
  // (00 40 4E 8C as an MBF single), entered at 21:05 (75900 seconds).
  EXPECT_EQ(doors("PCBOARD1.SYS"),
            testing::concat({"-1 0 0 0 0", "9600", "JANE DOE", blanks(19), "JANE", blanks(11), " 0",
                             blanks(12), testing::bytes({0x02, 0x00, 0x00, 0x3E, 0x14, 0x91}),
                             testing::bytes({0x00, 0x40, 0x4E, 0x8C, 0x00, 0x3E, 0x14, 0x91}), "21:05",
                             testing::bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), blanks(21),
                             "0", testing::bytes({0x00, 0x00}), "     0A"}));
  std::vector<std::string> dat = {"*** PCBoard Version 12.0 data pcbfile ***"};
  dat.resize(43, "HI THERE!");
  dat.push_back("COM0");
  dat.push_back("9600 ");
  EXPECT_EQ(doors("PCBOARD1.DAT"), testing::crlf(dat));
  EXPECT_EQ(doors("VELJRNL1"), "JANE DOE : COMMAND /C EMPIRE.BAT : 01-15-1990\r\n");
  EXPECT_FALSE(exists("c/DOORS/RCTTY1.BAT"));
}

// Linux doors, which read DOOR32.SYS or DOOR.SYS in the node's own directory
// and talk on their standard input and output: their batch files put those
// on the caller's line with CTTY COM1. The caller sees the door's screen,
// types into it and is back at the menu; the node's local screen shows only
// the batch lines.
TEST_F(DemoBbs, LinuxDoorsTalkOnTheCallersLine) {
  struct Row {
    std::string door, description, batch, dropFile, dropBytes;
  } rows[] = {
      {"7", "NETWORK TRADE WARS" + blanks(15), "TRADEWAR.BAT", "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JANE DOE", "JANE DOE", "50", "55", "0",
                      "1"})},
      {"6", "LEGEND OF THE RED KNIGHT" + blanks(9), "KNIGHT.BAT", "NODE1/DOOR.SYS",
       testing::crlf({"COM1:", "9600", "8", "1", "9600", "Y", "N", "Y", "Y", "JANE DOE", "LINUX",
                      "999-999-9999", "999-999-9999", "QUIXOTRY", "50", "0", "01/01/90", "3300", "55",
                      "NG", "24", "N", "", "0", "01/01/90", "0", "X", "0", "0", "0", "999999",
                      "01/01/90", "C:\\RBBS\\", "C:\\RBBS\\", "THE SYSOP", "JANE DOE", "00:00", "N",
                      "N", "Y", "7", "0", "01/01/90", "21:05", "00:00", "9999", "0", "0", "0", "",
                      "0", "0"})},
  };
  const int port = startListener();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.batch);
    TelnetClient c(port);
    answerNames(c, 1, "jane", "doe");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    c.sinceMark();
    c.type(r.door + "\r\n");
    ASSERT_TRUE(c.waitFor("Press any key to go back.\r\n")) << c.screen();
    EXPECT_EQ(c.sinceMark(), r.door + "\r\f\r\nEntering " + r.description +
                                 "\r\n\r\nWelcome to the sample door, JANE DOE!\r\n"
                                 "You have 55 minutes left; ANSI graphics off.\r\n"
                                 "Press any key to go back.\r\n");
    EXPECT_EQ(doors(r.dropFile), r.dropBytes);
    c.type("x");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_EQ(c.sinceMark(), "\r\nBack to the doors.\r\n" + menuScreen(55));
    c.type("E\r\n");
    ASSERT_TRUE(c.waitForClose()) << c.screen();
    ASSERT_EQ(batchEnded(1), "E");
    const std::string log = lastVisit(1);
    const std::string door = "\r\nC:\\DOORS>COMMAND /C " + r.batch + " 1\r\n";
    const std::string batch = door + "\r\nC:\\DOORS>CTTY COM1\r\n\r\nC:\\DOORS>SAMPLEDOOR NODE1\\" +
                              r.dropFile.substr(6) +
                              "\r\n\r\nC:\\DOORS>CTTY CON\r\n\r\nC:\\DOORS>DOORS1.BAT\r\n\r\nC:\\DOORS>VELPORTA 1\r\n";
    ASSERT_NE(log.find(door), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.find(door), batch.size()), batch) << log;
  }
  EXPECT_EQ(stopListener(), 0);
}

// A Linux door that reads its line as it finds it, after the menu has had
// the line with reads that never wait: its read waits for the caller's keys.
TEST_F(DemoBbs, ALinuxDoorFindsTheLineWaitingForKeys) {
  addLinuxDoor("ARENA.BAT", "reader", "echo 'Type five keys:'\nkeys=$(head -c 5)\necho \"got [$keys]\"\n");
  const int port = startListener();
  TelnetClient c(port);
  answerNames(c, 1, "jane", "doe");
  ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
  c.type("1\r\n");
  ASSERT_TRUE(c.waitFor("Type five keys:\n")) << c.screen();
  // The keys come once the door is reading: a read that does not wait has
  // given it the end of its input by then.
  ::usleep(500000);
  c.type("hello");
  ASSERT_TRUE(c.waitFor("got [")) << c.screen();
  ASSERT_TRUE(c.waitFor("]\n")) << c.screen();
  const std::string& screen = c.screen();
  const size_t got = screen.rfind("got [");
  EXPECT_EQ(screen.substr(got, screen.find("]\n", got) + 2 - got), "got [hello]\n");
  ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
  EXPECT_EQ(stopListener(), 0);
}

// A caller who hangs up inside a Linux door: the door, whose controlling
// terminal is the node's line, gets SIGHUP and ends at once; one that
// ignores SIGHUP and its line is killed 10 seconds after the hang-up. Then
// the menu finds the carrier gone and frees the door's lock, no door batch
// is left and the node is free for the next caller.
TEST_F(DemoBbs, HangUpInsideALinuxDoor) {
  // A door that ignores the hang-up and never reads its line.
  addLinuxDoor("ARENA.BAT", "stubborn", "trap '' HUP\necho waiting for nothing\nwhile :; do sleep 1; done\n");
  struct Row {
    std::string name, door, shown, lockThen;
    double atLeast, atMost;  // seconds from the hang-up to the end of the batch
    std::string logLine;     // in NODE1.LOG after the door's batch line
  } rows[] = {
      {"a door that takes SIGHUP", "7", "Press any key to go back.\r\n", blanks(66), 0, 5,
       "C:\\DOORS>SAMPLEDOOR NODE1\\DOOR32.SYS"},
      {"a door that ignores SIGHUP", "1", "waiting for nothing", "ARENA OF DEATH" + blanks(19) + blanks(33),
       9.5, 20, "bbshost: the program is still running after the hang-up; it is ended."},
  };
  const int port = startListener();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto hungUp = std::chrono::steady_clock::now();
    {
      TelnetClient c(port);
      answerNames(c, 1, "jane", "doe");
      ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
      c.type(r.door + "\r\n");
      ASSERT_TRUE(c.waitFor(r.shown)) << c.screen();
      EXPECT_EQ(doors("VELLATCH"), r.lockThen);
      hungUp = std::chrono::steady_clock::now();
    }
    ASSERT_EQ(batchEnded(1), "hang-up") << rbbs("NODE1.LOG");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - hungUp).count();
    EXPECT_GE(took, r.atLeast);
    EXPECT_LE(took, r.atMost);
    const std::vector<std::string> log = testing::linesOf(lastVisit(1));
    EXPECT_NE(std::find(log.begin(), log.end(), r.logLine), log.end()) << rbbs("NODE1.LOG");
    EXPECT_NE(std::find(log.begin(), log.end(), "CARRIER DROPPED!"), log.end()) << rbbs("NODE1.LOG");
    EXPECT_FALSE(exists("c/DOORS/RCTTY1.BAT"));
    EXPECT_EQ(doors("VELLATCH"), blanks(66));
  }
  TelnetClient next(port);
  answerNames(next, 1, "bob", "smith");
  ASSERT_TRUE(next.waitFor(kPrompt)) << next.screen();
  EXPECT_EQ(stopListener(), 0);
}

// A host stopped while a caller is in a door that one node at a time may
// use: by SIGTERM it hangs the caller up and frees the door's lock itself;
// killed by SIGKILL, the next host frees it when it starts. Either way the
// next caller, on the other node, enters the door.
TEST_F(DemoBbs, AStoppedHostLeavesNoDoorLocked) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
    int port = startListener();
    {
      TelnetClient a(port), b(port);
      answerNames(a, 1, "jane", "doe");
      ASSERT_TRUE(a.waitFor(kPrompt)) << a.screen();
      answerNames(b, 2, "bob", "smith");
      ASSERT_TRUE(b.waitFor(kPrompt)) << b.screen();
      b.type("1\r\n");
      ASSERT_TRUE(b.waitFor("Press any key to go back.\r\n")) << b.screen();
      EXPECT_EQ(doors("VELLATCH"), blanks(33) + "ARENA OF DEATH" + blanks(19));
      EXPECT_TRUE(exists("c/DOORS/RCTTY2.BAT"));
      ::kill(host_->pid(), sig);
      ASSERT_TRUE(host_->waitExit(20000));
      EXPECT_TRUE(a.waitForClose());
      EXPECT_TRUE(b.waitForClose());
    }
    if (sig == SIGTERM) {
      EXPECT_EQ(host_->exitStatus(), 0);
      EXPECT_EQ(doors("VELLATCH"), blanks(66));
      EXPECT_FALSE(exists("c/DOORS/RCTTY2.BAT"));
    }
    port = startListener();
    EXPECT_EQ(doors("VELLATCH"), blanks(66));
    EXPECT_FALSE(exists("c/DOORS/RCTTY2.BAT"));
    TelnetClient c(port);
    answerNames(c, 1, "ann", "lee");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    c.sinceMark();
    c.type("1\r\n");
    ASSERT_TRUE(c.waitFor("Press any key to go back.\r\n")) << c.screen();
    EXPECT_EQ(c.sinceMark(), "1\r\f\r\nEntering ARENA OF DEATH" + blanks(19) +
                                 "\r\n\r\nWelcome to the sample door, ANN LEE!\r\n"
                                 "You have 55 minutes left; ANSI graphics off.\r\n"
                                 "Press any key to go back.\r\n");
    EXPECT_EQ(stopListener(), 0);
  }
}

// Under a file-size limit the host's writes past it fail as on a full disk:
// the node whose screen grows past it goes on, and so does the other node.
TEST_F(DemoBbs, AFileSizeLimitIsAFullDiskNotTheHostsEnd) {
  std::vector<std::string> argv = {bbshost_PATH, "--listen", "0", "--nodes", "2", "DOORS*.BAT"};
  host_ = std::make_unique<ChildProcess>(ChildOptions{.argv = argv,
                                                      .dir = root_.file("c/RBBS"),
                                                      .env = clockEnv(),
                                                      .input = Stdio::kNull,
                                                      .fileSizeLimit = 40 * 512});
  const std::string prefix = "listening on 127.0.0.1:";
  ASSERT_TRUE(host_->waitFor("\n")) << host_->output();
  const int port = std::atoi(host_->output().substr(prefix.size()).c_str());
  TelnetClient a(port), b(port);
  answerNames(a, 1, "jane", "doe");
  ASSERT_TRUE(a.waitFor(kPrompt)) << a.screen();
  answerNames(b, 2, "bob", "smith");
  ASSERT_TRUE(b.waitFor(kPrompt)) << b.screen();
  // Each relisting adds its screen to NODE2.LOG, which stops at 20 KB.
  for (int i = 0; i < 30; ++i) {
    b.type("R\r\n");
    ASSERT_TRUE(b.waitFor(kPrompt)) << i;
  }
  EXPECT_EQ(rbbs("NODE2.LOG").size(), 40u * 512);
  a.type("R\r\n");
  ASSERT_TRUE(a.waitFor(kPrompt)) << a.screen();
  b.type("E\r\n");
  EXPECT_TRUE(b.waitForClose());
  EXPECT_EQ(batchEnded(2), "E");
  EXPECT_EQ(stopListener(), 0);
}

// Every program of a remote node inherits the node's line at the descriptor
// VEL_LINE_FD names, beside VEL_COM1; both name the same pseudo-terminal.
// Names given as options are not asked for; programs come from PATH too.
TEST_F(DemoBbs, ProgramsInheritTheNodesLine) {
  root_.write("c/RBBS/LINE1.BAT", "@ECHO OFF\r\nprintenv VEL_LINE_FD VEL_COM1\r\nREADLINK /proc/self/fd/3\r\n");
  root_.write("c/RBBS/LINE2.BAT", "@ECHO OFF\r\n");
  const int port = startListener({"--first", "JANE", "--last", "DOE"}, "LINE*.BAT");
  {
    TelnetClient c(port);
    ASSERT_TRUE(c.waitForClose());
    EXPECT_EQ(c.screen(), "\r\nVELMORA TEST BBS, node 1\r\n\r\n");
  }
  ASSERT_EQ(batchEnded(1), "E");
  const std::string log = lastVisit(1);
  ASSERT_EQ(log.substr(0, 2), "3\n") << log;
  const size_t second = log.find('\n', 2);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.substr(2, second + 1 - 2), log.substr(second + 1)) << log;
  EXPECT_EQ(log.substr(2, 9), "/dev/pts/") << log;
  EXPECT_EQ(stopListener(), 0);
}

}  // namespace
}  // namespace vel
