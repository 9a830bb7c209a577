// Callers from the network, through the engines a sysop runs: the listener on
// an address of the sysop's choice, one host per connection under socket
// activation, hosts of both kinds sharing one pool of nodes.
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "tools/bbshost/demo_bbs_test_support.h"

namespace vel {
namespace {

// A port nobody listens on now.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// The lines of a text whose lines end in LF.
std::vector<std::string> lfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

using NetworkCallers = DemoBbs;

TEST_F(NetworkCallers, TheListenerTakesTheAddressGiven) {
  for (const std::string address : {"127.0.0.2", "::1"}) {
    SCOPED_TRACE(address);
    const std::string given = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    const int port = startListener({"--listen", given + ":0"});
    const std::string first = host_->output().substr(0, host_->output().find('\n'));
    EXPECT_EQ(first, "listening on " + given + ":" + std::to_string(port));
    {
      TelnetClient c(port, address);
      answerNames(c, 1, "jane", "doe");
      ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
      c.type("E\r\n");
      ASSERT_TRUE(c.waitForClose());
    }
    EXPECT_EQ(batchEnded(1), "E");
    // From 127.0.0.2 a caller's address is 127.0.0.1, as the kernel sends it.
    const std::string from = address == "::1" ? address : "127.0.0.1";
    EXPECT_NE(host_->output().find("  node 1  " + from + "  JANE DOE  "), std::string::npos) << host_->output();
    // Not on 127.0.0.1 too.
    if (address == "127.0.0.2") {
      const int s = ::socket(AF_INET, SOCK_STREAM, 0);
      struct sockaddr_in addr = {};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(port));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      EXPECT_NE(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      ::close(s);
    }
    EXPECT_EQ(stopListener(), 0);
  }
}

// systemd's socket activation with Accept=yes (and inetd) starts one host
// for each connection, the connected socket its standard input and output.
TEST_F(NetworkCallers, OneHostPerConnectionUnderSocketActivation) {
  const int port = freePort();
  ChildProcess activator(ChildOptions{
      .argv = {"/usr/bin/systemd-socket-activate", "--inetd", "-a", "-l", "127.0.0.1:" + std::to_string(port), "-E",
               "VEL_DRIVE_C=" + root_.file("c"), "-E", "LD_PRELOAD=" + faketimeLibrary(), "-E",
               std::string("FAKETIME=@") + kMoment, "-E", "ASAN_OPTIONS", bbshost_PATH, "--stdio", "--telnet", "--nodes", "2",
               "DOORS*.BAT"},
      .dir = root_.file("c/RBBS"),
      .input = Stdio::kNull});
  ASSERT_TRUE(activator.waitFor("Listening on")) << activator.output();
  for (const int node : {1, 1}) {
    TelnetClient c(port);
    answerNames(c, node, "jane", "doe");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_EQ(c.sinceMark(), menuScreen(55));
    c.type("7\r\n");
    ASSERT_TRUE(c.waitFor("Press any key to go back.\r\n")) << c.screen();
    c.type("x");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    c.type("E\r\n");
    ASSERT_TRUE(c.waitForClose()) << c.screen();
  }
  // The socket is each host's standard output; its standard error, which
  // systemd gives the journal, has the line of each call.
  for (int call = 1; call <= 2; ++call) {
    ASSERT_TRUE(activator.waitFor("  node 1  127.0.0.1  JANE DOE  from 21:05:00  E\n")) << activator.output();
  }
  EXPECT_FALSE(exists("c/RBBS/BBSHOST.LOG"));
}

// A host stopped the moment it says it is ready ends as one stopped later
// does, with status 0, not by the signal.
TEST_F(NetworkCallers, StoppedAsSoonAsItIsReady) {
  for (int run = 0; run < 5; ++run) {
    startListener();
    EXPECT_EQ(stopListener(), 0) << "run " << run << ": signal " << host_->termSignal();
  }
}

// A host that cannot serve every node it is given says which batch file is
// missing and why, and ends before taking a caller.
TEST_F(NetworkCallers, AHostWithoutANodesBatchFile) {
  struct Row {
    std::string batch;
    std::string error;
  } rows[] = {
      {"DOORS*.BAT", "bbshost: DOORS3.BAT: file not found (the door batch file of node 3)\n"},
      {"X:\\DOORS*.BAT",
       "bbshost: X:\\DOORS1.BAT: path not found (the door batch file of node 1; drive X: is not mapped; set "
       "VEL_DRIVE_X)\n"},
      {"NOPE\\DOORS*.BAT", "bbshost: NOPE\\DOORS1.BAT: path not found (the door batch file of node 1; no directory " +
                               root_.file("c/RBBS/NOPE") + ")\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.batch);
    const testing::ProgramResult run = testing::runWithInput(
        {.argv = {bbshost_PATH, "--listen", "0", "--nodes", "3", r.batch}, .dir = root_.file("c/RBBS"), .env = env_}, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, r.error);
  }
}

// Eight hosts each with one caller on standard input and a listener share
// nodes 1 to 4: never two callers on one node, the ones left over told that
// every node is busy, --who naming who is where, and the node of a host
// that is killed free again at once.
TEST_F(NetworkCallers, HostsShareOnePoolOfNodes) {
  addNodesThreeAndFour();
  const int port = startListener({"--nodes", "4"});
  TelnetClient telnet(port);
  answerNames(telnet, 1, "jane", "doe");
  ASSERT_TRUE(telnet.waitFor(kPrompt)) << telnet.screen();

  auto stdioHost = [&](int k) {
    return std::make_unique<ChildProcess>(ChildOptions{
        .argv = {bbshost_PATH, "--stdio", "--nodes", "4", "--first", "CALLER", "--last", std::to_string(k),
                 "DOORS*.BAT"},
        .dir = root_.file("c/RBBS"),
        .env = clockEnv()});
  };
  std::vector<std::unique_ptr<ChildProcess>> hosts;
  std::set<int> nodes;
  std::map<int, ChildProcess*> onNode;
  int busy = 0;
  for (int k = 1; k <= 8; ++k) {
    hosts.push_back(stdioHost(k));
    ChildProcess& h = *hosts.back();
    ASSERT_TRUE(h.waitFor("\r\n")) << h.output();
    if (h.output().rfind("All nodes are busy. Please call again later.\r\n", 0) == 0) {
      ++busy;
      ASSERT_TRUE(h.waitExit());
      EXPECT_EQ(h.exitStatus(), 0);
      continue;
    }
    ASSERT_TRUE(h.waitFor(kPrompt)) << h.output();
    const size_t at = h.output().find(", node ");
    ASSERT_NE(at, std::string::npos) << h.output();
    const int node = std::atoi(h.output().c_str() + at + 7);
    EXPECT_TRUE(nodes.insert(node).second) << "node " << node << " twice";
    onNode[node] = &h;
  }
  EXPECT_EQ(nodes, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(busy, 5);

  const testing::ProgramResult who = testing::runWithInput({.argv = {bbshost_PATH, "--who"}, .dir = root_.file("c/RBBS")}, "");
  EXPECT_EQ(who.exitStatus, 0);
  const std::vector<std::string> lines = lfLines(who.output);
  ASSERT_EQ(lines.size(), 4u) << who.output;
  EXPECT_EQ(lines[0], "node 1  JANE DOE  since 1990-01-15 21:05:00  from 127.0.0.1");
  for (int node = 2; node <= 4; ++node) {
    EXPECT_EQ(lines[static_cast<size_t>(node - 1)].rfind("node " + std::to_string(node) + "  CALLER ", 0), 0u)
        << lines[static_cast<size_t>(node - 1)];
    EXPECT_NE(lines[static_cast<size_t>(node - 1)].find("  from standard input"), std::string::npos);
  }

  // The host of node 3 is killed: node 3 is free for the next one.
  ::kill(onNode[3]->pid(), SIGKILL);
  ASSERT_TRUE(onNode[3]->waitExit());
  auto next = stdioHost(9);
  ASSERT_TRUE(next->waitFor(kPrompt)) << next->output();
  EXPECT_NE(next->output().find("VELMORA TEST BBS, node 3\r\n"), std::string::npos) << next->output();
  EXPECT_EQ(stopListener(), 0);
}

// A typed name is claimed with a password: the next caller who types it is
// asked for that password, three tries with a pause after each wrong one,
// and the sysop's level for the name is the caller's.
TEST_F(NetworkCallers, ANameIsClaimedWithAPassword) {
  const int port = startListener();
  {
    TelnetClient c(port);
    answerNames(c, 1, "jane", "doe");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    c.type("E\r\n");
    ASSERT_TRUE(c.waitForClose());
  }
  EXPECT_EQ(batchEnded(1), "E");
  {
    TelnetClient c(port);
    ASSERT_TRUE(c.waitFor("First name: "));
    c.sinceMark();
    c.type("JANE\r\nDoe\r\n");
    const auto before = std::chrono::steady_clock::now();
    for (const char* wrong : {"secret\r\n", "S3CRET\r\n", "s3cret \r\n"}) {
      ASSERT_TRUE(c.waitFor("Password: ")) << c.screen();
      c.type(wrong);
    }
    ASSERT_TRUE(c.waitForClose()) << c.screen();
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));  // two pauses of 2 s
    EXPECT_EQ(c.sinceMark(),
              "JANE\r\nLast name: Doe\r\nPassword: ******\r\nWrong password.\r\nPassword: ******\r\n"
              "Wrong password.\r\nPassword: *******\r\nWrong password. Goodbye.\r\n");
  }
  EXPECT_EQ(batchEnded(1), "wrong password");
  EXPECT_EQ(testing::runWithInput({.argv = {bbshost_PATH, "--set-level", "jane doe", "80"}, .dir = root_.file("c/RBBS")},
                                  "")
                .output,
            "JANE DOE: security level 80, minutes the host's\n");
  {
    TelnetClient c(port);
    answerNames(c, 1, "jane", "doe");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_NE(c.screen().find("= SEC LVL: 80 "), std::string::npos) << c.screen();
  }
  EXPECT_EQ(batchEnded(1), "hang-up");
  const std::string book = rbbs("BBSHOST.PWD");
  EXPECT_EQ(book.find(kPassword), std::string::npos);
  EXPECT_EQ(book.rfind("JANE DOE\t$y$", 0), 0u) << book;
  EXPECT_EQ(std::filesystem::status(root_.file("c/RBBS/BBSHOST.PWD")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(stopListener(), 0);
}

// A real OpenSSH server, started here on 127.0.0.1 with its own host key and
// configuration, runs the host for each caller through ForceCommand (as the
// manual's sshd_config lines do); an ssh client with a key reaches the menu
// and a door. The caller's terminal is standard input, output and error:
// the host's log of the call is BBSHOST.LOG.
TEST_F(NetworkCallers, SshCallersThroughOpenSsh) {
  if (::geteuid() != 0) GTEST_SKIP() << "sshd switches to the caller's account only as root";
  if (!std::filesystem::exists("/usr/sbin/sshd")) GTEST_SKIP() << "no /usr/sbin/sshd (Debian's openssh-server)";
  std::filesystem::create_directories("/run/sshd");  // its privilege separation directory
  const std::string dir = root_.file("ssh");
  std::filesystem::create_directories(dir);
  for (const char* key : {"hostkey", "callerkey"})
    ASSERT_EQ(testing::runWithInput({.argv = {"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir + "/" + key}}, "")
                  .exitStatus,
              0);
  root_.write("ssh/authorized_keys", root_.read("ssh/callerkey.pub"));
  const int port = freePort();
  root_.write("ssh/sshd_config",
              "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + dir + "/hostkey\nPidFile " + dir +
                  "/sshd.pid\nAuthorizedKeysFile " + dir +
                  "/authorized_keys\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                  "PubkeyAuthentication yes\nUsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\n"
                  "ForceCommand cd " + root_.file("c/RBBS") + " && exec env VEL_DRIVE_C=" + root_.file("c") +
                  " LD_PRELOAD=" + faketimeLibrary() + " FAKETIME='@" + kMoment +
                  "' ASAN_OPTIONS=verify_asan_link_order=0 " + bbshost_PATH +
                  " --stdio --nodes 2 'DOORS*.BAT'\n");
  ChildProcess sshd(ChildOptions{.argv = {"/usr/sbin/sshd", "-D", "-e", "-f", dir + "/sshd_config"}, .input = Stdio::kNull});
  ASSERT_TRUE(sshd.waitFor("Server listening on 127.0.0.1 port")) << sshd.output();
  ChildProcess ssh(ChildOptions{.argv = {"/usr/bin/ssh", "-tt", "-i", dir + "/callerkey", "-p", std::to_string(port), "-o",
                                         "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                                         "BatchMode=yes", "-o", "LogLevel=ERROR", "root@127.0.0.1"},
                                .input = Stdio::kTerminal,
                                .output = Stdio::kTerminal});
  ASSERT_TRUE(ssh.waitFor("First name: ")) << ssh.output() << sshd.output();
  ssh.type("jane\r");
  ASSERT_TRUE(ssh.waitFor("Last name: ")) << ssh.output();
  ssh.type("doe\r");
  ASSERT_TRUE(ssh.waitFor("New password: ")) << ssh.output();
  ssh.type(kPassword + "\r");
  ASSERT_TRUE(ssh.waitFor("Again: ")) << ssh.output();
  ssh.type(kPassword + "\r");
  ASSERT_TRUE(ssh.waitFor(kPrompt)) << ssh.output();
  EXPECT_NE(ssh.output().find("VELMORA TEST BBS, node 1\r\n\r\nFirst name: jane\r\nLast name: doe\r\n"
                              "This name is new here: choose a password to claim it.\r\nNew password: ******\r\n"
                              "Again: ******\r\n" +
                              menuScreen(55)),
            std::string::npos)
      << ssh.output();
  ssh.type("7\r");
  ASSERT_TRUE(ssh.waitFor("Press any key to go back.\r\n")) << ssh.output();
  EXPECT_EQ(doors("NODE1/DOOR32.SYS"), testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JANE DOE", "JANE DOE",
                                                     "50", "55", "0", "1"}));
  ssh.type("x");
  ASSERT_TRUE(ssh.waitFor("Back to the doors.\r\n")) << ssh.output();
  ASSERT_TRUE(ssh.waitFor(kPrompt)) << ssh.output();
  ssh.type("E\r");
  ASSERT_TRUE(ssh.waitExit(20000)) << ssh.output();
  for (int i = 0; i < 100 && lfLines(rbbs("BBSHOST.LOG")).empty(); ++i) ::usleep(50000);
  const std::vector<std::string> log = lfLines(rbbs("BBSHOST.LOG"));
  ASSERT_EQ(log.size(), 1u) << rbbs("BBSHOST.LOG");
  EXPECT_EQ(log[0].substr(19), "  node 1  127.0.0.1  JANE DOE  from 21:05:00  E");
  sshd.kill();
}

}  // namespace
}  // namespace vel
