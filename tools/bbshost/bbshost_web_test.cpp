// The web terminal through the built programs: bbshost --web serving the
// demo BBS to headless Chromium on the loopback address (the page, the
// name questions, the menu, a Linux door, the keys of a PC terminal, the
// code page 437 screen, closing the page), and to a plain WebSocket client
// (the screen byte for byte, the caller's address behind a web server, the
// address the host is bound to).
#include <netinet/in.h>

#include "tools/bbshost/demo_bbs_test_support.h"
#include "tools/bbshost/web_socket_test_support.h"

namespace vel {
namespace {

constexpr int kRows = 25;

// The rows of the browser's screen after the host sent text since a clear
// (the last form feed): each line on its row, the rest blank.
std::vector<std::string> screenRows(const std::string& text) {
  const size_t ff = text.rfind('\f');
  std::vector<std::string> rows = testing::linesOf(ff == std::string::npos ? text : text.substr(ff + 1));
  rows.resize(kRows);
  return rows;
}

// Headless Chromium through web/browser_driver.cjs, one command at a time.
class Browser {
 public:
  explicit Browser(const testing::TempDir& dir)
      : dir_(dir),
        node_(ChildOptions{.argv = {"node", VEL_BROWSER_DRIVER}, .input = Stdio::kPipe,
                           .errorFile = dir.file("browser.err")}) {}
  ~Browser() {
    node_.closeInput();
    node_.waitExit(20000);
  }
  // Sends a command; its answer up to and with end ("" when none came).
  std::string ask(const std::string& command, const std::string& end = "\n") {
    node_.type(command + "\n");
    if (!node_.waitFor(end, 40000)) {
      ADD_FAILURE() << command << ": no answer; the driver's errors:\n" << dir_.read("browser.err");
      return "";
    }
    const size_t to = node_.output().find(end, from_) + end.size();
    std::string answer = node_.output().substr(from_, to - from_);
    from_ = to;
    return answer;
  }
  bool ok(const std::string& command) { return ask(command) == "ok\n"; }
  // The 25 rows of the terminal.
  std::vector<std::string> rows() {
    std::vector<std::string> rows;
    const std::string answer = ask("rows", "\nend\n");
    for (size_t at = 0; at < answer.size();) {
      const size_t end = answer.find('\n', at);
      if (answer.compare(at, 4, "row ") == 0) rows.push_back(answer.substr(at + 4, end - at - 4));
      at = end + 1;
    }
    return rows;
  }

 private:
  const testing::TempDir& dir_;
  ChildProcess node_;
  size_t from_ = 0;
};

class WebTerminal : public DemoBbs {
 protected:
  // bbshost --web 0 (beside the extra options) in the host's directory;
  // returns the port it printed.
  int startWeb(std::vector<std::string> extra = {}, const std::string& web = "0") {
    std::vector<std::string> argv = {bbshost_PATH, "--web", web, "--nodes", "2"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("DOORS*.BAT");
    host_ = std::make_unique<ChildProcess>(ChildOptions{
        .argv = argv, .dir = root_.file("c/RBBS"), .env = clockEnv(), .input = Stdio::kNull});
    const std::string prefix = "web terminal on http://";
    EXPECT_TRUE(host_->waitFor(prefix) && host_->waitFor("/\n")) << host_->output();
    const std::string& out = host_->output();
    const size_t at = out.find(prefix) + prefix.size();
    const std::string where = out.substr(at, out.find("/\n", at) - at);
    return std::atoi(where.c_str() + where.rfind(':') + 1);
  }
  std::string url(int port) { return "open http://127.0.0.1:" + std::to_string(port) + "/"; }
};

// The password questions of a name typed for the first time, answered in
// the page: the new password twice.
void claimName(Browser& b) {
  ASSERT_TRUE(b.ok("wait New password:"));
  for (const std::string& key : {"type " + kPassword, std::string("press Enter")}) ASSERT_TRUE(b.ok(key));
  ASSERT_TRUE(b.ok("wait Again:"));
  for (const std::string& key : {"type " + kPassword, std::string("press Enter")}) ASSERT_TRUE(b.ok(key));
}

// A caller's whole visit in the browser: the page loads, the caller types a
// name, reaches the door menu, enters the Linux door NETWORK TRADE WARS and
// comes back, and leaves with E; the page then says the connection closed.
TEST_F(WebTerminal, AVisitInTheBrowser) {
  const int port = startWeb();
  Browser b(root_);
  ASSERT_TRUE(b.ok(url(port)));
  ASSERT_TRUE(b.ok("wait First name:"));
  EXPECT_EQ(b.rows(), screenRows("\r\nVELMORA TEST BBS, node 1\r\n\r\nFirst name: "));
  EXPECT_EQ(b.ask("status"), "status Connected.\n");
  for (const char* key : {"type jane", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_TRUE(b.ok("wait Last name:"));
  for (const char* key : {"type doe", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_NO_FATAL_FAILURE(claimName(b));
  ASSERT_TRUE(b.ok("wait Enter Selection"));
  EXPECT_EQ(b.rows(), screenRows(menuScreen(55)));
  EXPECT_TRUE(b.ok(std::string("screenshot ") + VEL_SCREENSHOT));

  for (const char* key : {"type 7", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_TRUE(b.ok("wait Press any key to go back."));
  EXPECT_EQ(b.rows(), screenRows("\f\r\nEntering NETWORK TRADE WARS" + blanks(15) +
                                 "\r\n\r\nWelcome to the sample door, JANE DOE!\r\n"
                                 "You have 55 minutes left; ANSI graphics off.\r\n"
                                 "Press any key to go back.\r\n"));
  ASSERT_TRUE(b.ok("type x"));
  ASSERT_TRUE(b.ok("wait Enter Selection"));
  EXPECT_EQ(b.rows(), screenRows(menuScreen(55)));

  for (const char* key : {"type E", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_EQ(batchEnded(1), "E");
  EXPECT_EQ(rbbs("DORINFO1.DEF"),
            "VELMORA TEST BBS\r\nTHE\r\nSYSOP\r\nCOM1\r\n9600 BAUD,N,8,1\r\n 0 \r\nJANE\r\nDOE\r\n"
            "LINUX\r\n 0 \r\n 50 \r\n 60 \r\n");
  const std::string log = lastVisit(1);
  const std::string door = "\r\nC:\\DOORS>COMMAND /C TRADEWAR.BAT 1\r\n\r\nC:\\DOORS>CTTY COM1\r\n";
  EXPECT_NE(log.find(door), std::string::npos) << log;
  std::string status;
  for (int i = 0; i < 100 && status.find("closed") == std::string::npos; ++i) {
    status = b.ask("status");
    host_->drain(50);
  }
  EXPECT_EQ(status, "status Connection closed. Reload the page to call again.\n");
  EXPECT_NE(host_->output().find("  node 1  127.0.0.1  JANE DOE  from 21:05:"), std::string::npos)
      << host_->output();
  EXPECT_EQ(stopListener(), 0);
}

// Closing the page in the middle of the menu is the caller's hang-up: the
// menu sees the carrier drop and the node is free for the next caller.
TEST_F(WebTerminal, ClosingThePageHangsUp) {
  const int port = startWeb();
  {
    Browser b(root_);
    ASSERT_TRUE(b.ok(url(port)));
    ASSERT_TRUE(b.ok("wait First name:"));
    for (const char* key : {"type jane", "press Enter", "type doe", "press Enter"}) ASSERT_TRUE(b.ok(key));
    ASSERT_NO_FATAL_FAILURE(claimName(b));
    ASSERT_TRUE(b.ok("wait Enter Selection"));
    ASSERT_TRUE(b.ok("close"));
    ASSERT_EQ(batchEnded(1), "hang-up") << rbbs("NODE1.LOG");
  }
  const std::vector<std::string> log = testing::linesOf(lastVisit(1));
  EXPECT_NE(std::find(log.begin(), log.end(), kPrompt + "CARRIER DROPPED!"), log.end()) << lastVisit(1);
  EXPECT_EQ(doors("VELLATCH"), blanks(66));
  EXPECT_FALSE(exists("c/DOORS/RCTTY1.BAT"));
  WebSocketClient next(port);
  ASSERT_EQ(next.open(), "HTTP/1.1 101 Switching Protocols");
  ASSERT_TRUE(next.waitFor("First name: ")) << next.screen();
  EXPECT_EQ(next.sinceMark(), "\r\nVELMORA TEST BBS, node 1\r\n\r\nFirst name: ");
  EXPECT_EQ(stopListener(), 0);
}

// The page sends keys as a PC terminal does, Backspace as the menu's erase
// key BS among them, and shows the code page 437 screen of a door in its
// characters and colours.
TEST_F(WebTerminal, KeysAndScreenOfAPcTerminal) {
  // Door 1 shows the bytes of the keys it is sent; door 4 shows a box and
  // blocks in colour. Each reads the line as the host gives it.
  addLinuxDoor("ARENA.BAT", "keys",
               "printf 'Keys:\\r\\n'\nhead -c 19 | od -An -tx1 | tr -d '\\n'\nprintf '\\r\\nAny key.\\r\\n'\n"
               "head -c 1 >/dev/null\n");
  addLinuxDoor("EMPIRE.BAT", "art", "cat ART.BIN\nhead -c 1 >/dev/null\n");
  root_.write("c/DOORS/ART.BIN", "\f\x1b[1;33m\xc9\xcd\xcd\xbb\x1b[0m\r\n\x1b[44m\xb0\xb1\xb2\xdb\x1b[0m \x82\xe1\x7f\r\n");
  const int port = startWeb();
  Browser b(root_);
  ASSERT_TRUE(b.ok(url(port)));
  ASSERT_TRUE(b.ok("wait First name:"));
  for (const char* key : {"type jane", "press Enter", "type doe", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_NO_FATAL_FAILURE(claimName(b));
  ASSERT_TRUE(b.ok("wait Enter Selection"));
  // 3, erased with Backspace, then 1: a DEL would have made the selection "3?1".
  for (const char* key : {"type 3", "press Backspace", "type 1", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_TRUE(b.ok("wait Keys:"));
  for (const char* key : {"press Enter", "press Backspace", "press F1", "press ArrowUp", "press ArrowDown",
                          "press ArrowRight", "press ArrowLeft", "type é", "press Escape"})
    ASSERT_TRUE(b.ok(key)) << key;
  ASSERT_TRUE(b.ok("wait Any key."));
  const std::vector<std::string> rows = b.rows();
  const auto keys = std::find(rows.begin(), rows.end(), "Keys:");
  ASSERT_NE(keys, rows.end());
  ASSERT_LT(keys + 1, rows.end());
  EXPECT_EQ(keys[1], " 0d 08 1b 4f 50 1b 5b 41 1b 5b 42 1b 5b 43 1b 5b 44 82 1b");
  ASSERT_TRUE(b.ok("type x"));
  ASSERT_TRUE(b.ok("wait Enter Selection"));

  for (const char* key : {"type 4", "press Enter"}) ASSERT_TRUE(b.ok(key));
  ASSERT_TRUE(b.ok("wait ░▒▓█"));
  EXPECT_EQ(b.rows(), screenRows("\f╔══╗\r\n░▒▓█ éß⌂\r\n"));
  struct Cell {
    int row, col;
    const char* shown;  // the character, its colours (palette numbers) and weight
  } cells[] = {
      {0, 0, "cell ╔ 3 default bold\n"},  {0, 3, "cell ╗ 3 default bold\n"},
      {1, 0, "cell ░ default 4 normal\n"}, {1, 3, "cell █ default 4 normal\n"},
      {1, 5, "cell é default default normal\n"},
  };
  for (const Cell& c : cells) EXPECT_EQ(b.ask("cell " + std::to_string(c.row) + " " + std::to_string(c.col)), c.shown);
  ASSERT_TRUE(b.ok("type x"));
  ASSERT_TRUE(b.ok("wait Enter Selection"));
  EXPECT_EQ(stopListener(), 0);
}

// Over a plain WebSocket the caller sees the very bytes a telnet caller
// sees; behind the sysop's web server (a connection from this machine that
// names the caller in X-Forwarded-For) the call log shows the caller's
// address, and the limit per address counts it.
TEST_F(WebTerminal, AVisitOverAWebSocket) {
  const int port = startWeb({"--per-address", "1"});
  {
    WebSocketClient c(port);
    ASSERT_EQ(c.open("X-Forwarded-For: 198.51.100.20, 203.0.113.9\r\n"), "HTTP/1.1 101 Switching Protocols");
    ASSERT_TRUE(c.waitFor("First name: ")) << c.screen();
    EXPECT_EQ(c.sinceMark(), "\r\nVELMORA TEST BBS, node 1\r\n\r\nFirst name: ");
    // Another caller behind the same web server, from another address.
    WebSocketClient other(port);
    ASSERT_EQ(other.open("X-Forwarded-For: 203.0.113.10\r\n"), "HTTP/1.1 101 Switching Protocols");
    ASSERT_TRUE(other.waitFor("First name: ")) << other.screen();
    // A second one from the first one's address is refused.
    WebSocketClient again(port);
    ASSERT_EQ(again.open("X-Forwarded-For: 203.0.113.9\r\n"), "HTTP/1.1 101 Switching Protocols");
    ASSERT_TRUE(again.waitForClose());
    EXPECT_EQ(again.screen(), "Too many connections from your address. Please call again later.\r\n");
    other.hangUp();
    c.type("jane\r");
    ASSERT_TRUE(c.waitFor("Last name: ")) << c.screen();
    c.type(std::string("doe\r\0", 5));
    ASSERT_TRUE(c.waitFor("New password: ")) << c.screen();
    c.type(kPassword + "\r");
    ASSERT_TRUE(c.waitFor("Again: ")) << c.screen();
    c.type(kPassword + "\r");
    ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
    EXPECT_EQ(c.sinceMark(), "jane\r\nLast name: doe\r\nThis name is new here: choose a password to claim it.\r\n"
                             "New password: ******\r\nAgain: ******\r\n" +
                                 menuScreen(55));
    c.type("E\r");
    ASSERT_TRUE(c.waitForClose()) << c.screen();
  }
  ASSERT_EQ(batchEnded(1), "E");
  const std::string log = host_->output();
  EXPECT_NE(log.find("  203.0.113.9  JANE DOE  from 21:05:00  E\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  node -  203.0.113.9  -  refused: too many connections from the address\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(stopListener(), 0);
}

// Connections to the loopback addresses the host was not given are refused:
// without an address it is bound to 127.0.0.1 alone, not to every address.
TEST_F(WebTerminal, BoundToTheAddressGivenAlone) {
  struct Row {
    std::string web;
    bool at127001, at127002, atIpv6Loopback;
  } rows[] = {
      {"0", true, false, false},
      {"127.0.0.2:0", false, true, false},
      {"[::1]:0", false, false, true},
      {"[::]:0", true, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.web);
    const int port = startWeb({}, r.web);
    // The status line of the page's answer on that address; "" when the
    // connection is refused.
    auto page = [&](int family, const char* address) {
      const int s = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_storage addr = {};
      socklen_t len = 0;
      if (family == AF_INET) {
        auto& in = reinterpret_cast<sockaddr_in&>(addr);
        in.sin_family = AF_INET;
        in.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address, &in.sin_addr);
        len = sizeof in;
      } else {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(addr);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET6, address, &in6.sin6_addr);
        len = sizeof in6;
      }
      std::string answer;
      if (::connect(s, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
        const std::string get = "GET / HTTP/1.0\r\n\r\n";
        ssize_t w = ::send(s, get.data(), get.size(), MSG_NOSIGNAL);
        (void)w;
        char buf[4096];
        struct pollfd p = {s, POLLIN, 0};
        for (ssize_t n = 1; n > 0 && ::poll(&p, 1, 10000) > 0;) {
          n = ::recv(s, buf, sizeof buf, 0);
          if (n > 0) answer.append(buf, static_cast<size_t>(n));
        }
      }
      ::close(s);
      return answer.substr(0, answer.find("\r\n"));
    };
    const std::string served = "HTTP/1.0 200 OK";
    EXPECT_EQ(page(AF_INET, "127.0.0.1"), r.at127001 ? served : "");
    EXPECT_EQ(page(AF_INET, "127.0.0.2"), r.at127002 ? served : "");
    EXPECT_EQ(page(AF_INET6, "::1"), r.atIpv6Loopback ? served : "");
    EXPECT_EQ(stopListener(), 0);
  }
}

}  // namespace
}  // namespace vel
