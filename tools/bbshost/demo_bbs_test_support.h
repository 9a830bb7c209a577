// The demo BBS of scripts/demo.sh for the host's process tests: the built
// bbshost, VELPORTA and sample doors in a scratch directory, and a telnet
// client over loopback that reads what a caller sees.
#ifndef VEL_TOOLS_BBSHOST_DEMO_BBS_TEST_SUPPORT_H
#define VEL_TOOLS_BBSHOST_DEMO_BBS_TEST_SUPPORT_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {

using testing::blanks;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::faketimeLibrary;
using testing::Stdio;

inline constexpr const char* kMoment = "1990-01-15 21:05:00";  // the clock of every visit
inline const std::string kPrompt = "                Enter Selection (or 'R' to relist or 'E' to exit): ";


// The screen of a caller of node n up to the first door prompt.
inline std::string menuScreen(int minutesLeft) {
  return "\f\r\n"
         "===============================================================================\r\n"
         "=                               VELPORTA  V4.0                                =\r\n"
         "=                              VELMORA TEST BBS                               =\r\n"
         "= SEC LVL: 50                ARENAS FOR THE BRAVE               TIME LEFT: " +
         std::to_string(minutesLeft) +
         " =\r\n"
         "===============================================================================\r\n"
         "\r\n"
         "                 1  ARENA OF DEATH                   \r\n"
         "                 2  GALACTIC TRADER                  \r\n"
         "                 3  DRAGON QUEST                     \r\n"
         "                 4  OLD WORLD EMPIRE                 \r\n"
         "                 5  STAR CAFE                        \r\n"
         "                 6  LEGEND OF THE RED KNIGHT         \r\n"
         "                 7  NETWORK TRADE WARS               \r\n"
         "                 8  WIZARD'S TOWER                   \r\n"
         "\r\n" +
         kPrompt;
}

// A telnet client over loopback, through libtelnet: it agrees to the host's
// echo and suppress-go-ahead, and sees the data with the protocol taken out.
class TelnetClient {
 public:
  // Connects to port of a numeric IPv4 or IPv6 address.
  explicit TelnetClient(int port, const std::string& address = "127.0.0.1") {
    struct sockaddr_storage addr = {};
    socklen_t len = 0;
    if (address.find(':') != std::string::npos) {
      auto& in6 = reinterpret_cast<sockaddr_in6&>(addr);
      in6.sin6_family = AF_INET6;
      in6.sin6_port = htons(static_cast<uint16_t>(port));
      ::inet_pton(AF_INET6, address.c_str(), &in6.sin6_addr);
      len = sizeof in6;
    } else {
      auto& in4 = reinterpret_cast<sockaddr_in&>(addr);
      in4.sin_family = AF_INET;
      in4.sin_port = htons(static_cast<uint16_t>(port));
      ::inet_pton(AF_INET, address.c_str(), &in4.sin_addr);
      len = sizeof in4;
    }
    socket_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
      ADD_FAILURE() << "cannot connect to " << address << " port " << port;
      ::close(socket_);
      socket_ = -1;
    }
    initTelnet();
  }
  // A client on a socket already connected (a socket pair's end), which it
  // takes over.
  static std::unique_ptr<TelnetClient> onSocket(int socket) {
    return std::unique_ptr<TelnetClient>(new TelnetClient(socket, true));
  }
  ~TelnetClient() {
    hangUp();
    telnet_free(telnet_);
  }

  // Reads until text has appeared after what earlier waits took; false when
  // the host closed the connection or nothing came for 20 s.
  bool waitFor(const std::string& text) {
    for (;;) {
      const size_t at = screen_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!readSome(20000)) return false;
    }
  }
  // Reads until the host closes the connection; false after 20 s.
  bool waitForClose() {
    while (readSome(20000)) {
    }
    return closed_;
  }
  void type(const std::string& keys) { telnet_send(telnet_, keys.data(), keys.size()); }
  void hangUp() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }
  const std::string& screen() const { return screen_; }
  // What came since the last mark, and a new mark.
  std::string sinceMark() {
    std::string s = screen_.substr(mark_);
    mark_ = screen_.size();
    return s;
  }

 private:
  static void onEvent(telnet_t*, telnet_event_t* ev, void* self) {
    auto* c = static_cast<TelnetClient*>(self);
    if (ev->type == TELNET_EV_DATA) c->screen_.append(ev->data.buffer, ev->data.size);
    if (ev->type == TELNET_EV_SEND && c->socket_ >= 0) {
      ssize_t w = ::send(c->socket_, ev->data.buffer, ev->data.size, MSG_NOSIGNAL);
      (void)w;
    }
  }
  TelnetClient(int socket, bool) : socket_(socket) { initTelnet(); }
  void initTelnet() {
    static const telnet_telopt_t options[] = {
        {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
        {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
        {-1, 0, 0},
    };
    telnet_ = telnet_init(options, &TelnetClient::onEvent, 0, this);
  }
  bool readSome(int timeoutMs) {
    if (socket_ < 0) return false;
    struct pollfd p = {socket_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    telnet_recv(telnet_, buf, static_cast<size_t>(n));
    return true;
  }

  int socket_ = -1;
  telnet_t* telnet_ = nullptr;
  std::string screen_;
  size_t seen_ = 0;
  size_t mark_ = 0;
  bool closed_ = false;
};

// The demo BBS of scripts/demo.sh under a scratch directory: velsample's
// doors, VELSETUP's answers for nodes 1 and 2 (abbreviated door log).
class DemoBbs : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = {"VEL_DRIVE_C=" + root_.file("c")};
    ASSERT_EQ(testing::runWithInput({.argv = {velsample_PATH, root_.path()}}, "").exitStatus, 0);
    for (const char* node : {"1", "2"}) {
      const std::string answers = testing::typedLines(
          {"Y", node, std::string("DOORS") + node + ".BAT", "1", "Y", "ARENAS FOR THE BRAVE",
           "C:\\RBBS", "MESSAGES", "2", "100", "VELMORA TEST BBS", "THE", "SYSOP", "THE", "SYSOP",
           "AUSTIN", "TX", "C:\\DOORS", "100"},
          "\n");
      testing::runWithInput({.argv = {VELSETUP_PATH}, .dir = root_.file("c/DOORS"), .env = env_},
                            answers);
    }
    ASSERT_EQ(doors("DOORS1.BAT"),
              testing::crlf({"VELPORTA 1", "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT", "C:", "CD \\RBBS"}));
  }

  // The host and every program it starts begin their clocks at kMoment,
  // through libfaketime preloaded: faketime's wrapper would stand between
  // the test and the host, so that a signal could not reach the host.
  std::vector<std::string> clockEnv() {
    std::vector<std::string> env = env_;
    env.push_back("LD_PRELOAD=" + faketimeLibrary());
    env.push_back(std::string("FAKETIME=@") + kMoment);
    return env;
  }

  // bbshost --listen 0 in the host's directory; returns the port it printed.
  int startListener(std::vector<std::string> extra = {}, const std::string& batch = "DOORS*.BAT") {
    std::vector<std::string> argv = {bbshost_PATH, "--listen", "0", "--nodes", "2"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(batch);
    host_ = std::make_unique<ChildProcess>(ChildOptions{
        .argv = argv, .dir = root_.file("c/RBBS"), .env = clockEnv(), .input = Stdio::kNull});
    EXPECT_TRUE(host_->waitFor("\n")) << host_->output();
    const std::string first = host_->output().substr(0, host_->output().find('\n'));
    EXPECT_EQ(first.rfind("listening on ", 0), 0u) << host_->output();
    return std::atoi(first.substr(first.rfind(':') + 1).c_str());
  }
  // SIGTERM to the host; its exit status (-1 when it did not end by itself).
  int stopListener() {
    ::kill(host_->pid(), SIGTERM);
    if (!host_->waitExit(20000)) return -1;
    return host_->exitStatus();
  }

  // Nodes 3 and 4 as VELSETUP and velsample would lay them out.
  void addNodesThreeAndFour() {
    for (const char* node : {"3", "4"}) {
      const std::string answers = testing::typedLines(
          {"Y", node, std::string("DOORS") + node + ".BAT", "1", "Y", "ARENAS FOR THE BRAVE", "C:\\RBBS",
           "MESSAGES", "4", "100", "VELMORA TEST BBS", "THE", "SYSOP", "THE", "SYSOP", "AUSTIN", "TX",
           "C:\\DOORS", "100"},
          "\n");
      testing::runWithInput({.argv = {VELSETUP_PATH}, .dir = root_.file("c/DOORS"), .env = env_}, answers);
      root_.write(std::string("c/DOORS/VELLIST") + node + ".DEF", doors("VELLIST1.DEF"));
    }
  }

  // A door of the doors directory whose batch puts the shell script program
  // (its lines after "#!/bin/sh") on the caller's line, found on the PATH
  // of the host and its programs.
  void addLinuxDoor(const std::string& batch, const std::string& program, const std::string& script) {
    std::filesystem::create_directories(root_.file("bin"));
    root_.write("bin/" + program, "#!/bin/sh\n" + script);
    std::filesystem::permissions(root_.file("bin/" + program), std::filesystem::perms::owner_all);
    std::string upper = program;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    root_.write("c/DOORS/" + batch, "CTTY COM1\r\n" + upper + "\r\nCTTY CON\r\n");
    const std::string path = "PATH=" + root_.file("bin") + ":" + std::getenv("PATH");
    if (std::find(env_.begin(), env_.end(), path) == env_.end()) env_.push_back(path);
  }

  std::string doors(const std::string& name) { return root_.read("c/DOORS/" + name); }
  std::string rbbs(const std::string& name) { return root_.read("c/RBBS/" + name); }
  bool exists(const std::string& name) { return root_.exists(name); }
  // Waits for the host's call log line of the next call on node to end
  // (the node is free then) and returns how the call ended; "" after 20 s.
  std::string batchEnded(int node) {
    const std::string where = "  node " + std::to_string(node) + "  ";
    if (!host_->waitFor(where, 20000)) return "";
    const size_t from = host_->output().rfind(where);
    if (!host_->waitFor("\n", 20000)) return "";
    const std::string line = host_->output().substr(from, host_->output().find('\n', from) - from);
    return line.substr(line.rfind("  ") + 2);
  }
  // The node's log of its last visit: what follows the last visit heading.
  std::string lastVisit(int node) {
    const std::string log = rbbs("NODE" + std::to_string(node) + ".LOG");
    const size_t heading = log.rfind("\r\n===== ");
    return heading == std::string::npos ? log : log.substr(log.find("=====\r\n", heading + 8) + 7);
  }

  testing::TempDir root_;
  std::vector<std::string> env_;
  std::unique_ptr<ChildProcess> host_;
};

// Every caller's password in the tests.
inline const std::string kPassword = "s3cret";

// The greeting before the name questions, and the questions answered: the
// names, then the password of a name claimed before, or a new one typed
// twice. The mark is set after the password's line.
inline void answerNames(TelnetClient& c, int node, const std::string& first, const std::string& last) {
  ASSERT_TRUE(c.waitFor("First name: ")) << c.screen();
  EXPECT_EQ(c.sinceMark(), "\r\nVELMORA TEST BBS, node " + std::to_string(node) + "\r\n\r\nFirst name: ");
  c.type(first + "\r\n");
  ASSERT_TRUE(c.waitFor("Last name: ")) << c.screen();
  c.type(last + std::string("\r\0", 2));
  ASSERT_TRUE(c.waitFor("assword: ")) << c.screen();
  const bool claiming = c.screen().rfind("New password: ") + 14 == c.screen().size();
  c.type(kPassword + "\r\n");
  if (claiming) {
    ASSERT_TRUE(c.waitFor("Again: ")) << c.screen();
    c.type(kPassword + "\r\n");
  }
  ASSERT_TRUE(c.waitFor(std::string(kPassword.size(), '*') + "\r\n")) << c.screen();
  c.sinceMark();
}

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_DEMO_BBS_TEST_SUPPORT_H
