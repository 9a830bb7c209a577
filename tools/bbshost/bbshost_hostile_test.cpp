// The built bbshost against hostile callers on the loopback address: floods
// that are never read, a compressed stream never offered, subnegotiations
// without end, idle and too many connections, a storm of them. After each,
// a caller already in the menu is still served, the host's memory stays
// small, and its descriptors and processes are back where they were.
#include <zlib.h>

#include <dirent.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tools/bbshost/demo_bbs_test_support.h"
#include "tools/bbshost/web_socket_test_support.h"

namespace vel {
namespace {

constexpr char IAC = '\xff', SB = '\xfa', SE = '\xf0', DO = '\xfd';

// Under AddressSanitizer the host's memory is the sanitizer's (its shadow
// and its quarantine of freed blocks), not the host's own: the bound is
// looked at in the other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsTheHosts = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsTheHosts = false;
#else
constexpr bool kMemoryIsTheHosts = true;
#endif
#else
constexpr bool kMemoryIsTheHosts = true;
#endif

// The host's resident memory stays under 16 MB.
void expectSmall(long kb) {
  if (kMemoryIsTheHosts) {
    EXPECT_LT(kb, 16 * 1024);
  }
}
constexpr char COMPRESS2 = 86, TTYPE = 24;

// A client that sends what it is told and reads only when asked: the
// non-blocking socket of a caller who floods the host and never reads.
class RawClient {
 public:
  explicit RawClient(int port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
  }
  ~RawClient() { ::close(socket_); }
  bool connected() const { return connected_; }

  // Sends bytes, repeated until count bytes have gone or for at most ms
  // milliseconds while the host takes no more; returns how many went.
  size_t flood(const std::string& bytes, size_t count, int ms) {
    size_t sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (sent < count && std::chrono::steady_clock::now() < until) {
      const size_t at = sent % bytes.size();
      const ssize_t n = ::send(socket_, bytes.data() + at, std::min(bytes.size() - at, count - sent), MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN) break;
      struct pollfd p = {socket_, POLLOUT, 0};
      ::poll(&p, 1, 50);
    }
    return sent;
  }
  // Reads until the host closes the connection or ms pass; what came.
  std::string readUntilClosed(int ms) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      struct pollfd p = {socket_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        closed_ = true;
        break;
      }
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  bool closed() const { return closed_; }

 private:
  int socket_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

// The host's memory, descriptors and child processes, from /proc.
struct HostUse {
  long rssKb = 0, peakKb = 0;
  int descriptors = 0, children = 0;
};

long statusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

HostUse hostUse(pid_t pid) {
  HostUse u;
  u.rssKb = statusField(pid, "VmRSS");
  u.peakKb = statusField(pid, "VmHWM");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    (void)e;
    ++u.descriptors;
  }
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(e.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == pid) ++u.children;
  }
  return u;
}

// deflate of n bytes of CR: what a client sends after COMPRESS2 to make a
// host that inflates it take n bytes of typing.
std::string deflatedReturns(size_t n) {
  const std::string plain(n, '\r');
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
            plain.size(), 9);
  out.resize(size);
  return out;
}

// What the host's resident memory may grow by, from before the attacks,
// while it holds a flood: far less than any flood of the table.
constexpr long kFloodGrowthKb = 10 * 1024;

class HostileCallers : public DemoBbs {
 protected:
  void SetUp() override {
    DemoBbs::SetUp();
    // Under AddressSanitizer the host's freed memory is reused at once, as
    // without it, so that its resident memory measures what it holds.
    env_.push_back("ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0");
  }
  // Its resident memory now is within kFloodGrowthKb of before.
  void memoryBounded(const HostUse& before) {
    EXPECT_LT(hostUse(host_->pid()).rssKb, before.rssKb + kFloodGrowthKb) << "resident memory";
  }
  // The caller who stays in the menu through the table: R relists it.
  void stillServed(TelnetClient& menu) {
    menu.type("R\r\n");
    ASSERT_TRUE(menu.waitFor(kPrompt)) << menu.screen().substr(menu.screen().size() > 400 ? menu.screen().size() - 400 : 0);
  }
  // Waits up to 10 s for the host's descriptors and children to be what
  // they were.
  void backToBefore(const HostUse& before) {
    HostUse now;
    for (int i = 0; i < 200; ++i) {
      host_->drain(50);
      now = hostUse(host_->pid());
      if (now.descriptors == before.descriptors && now.children == before.children) break;
    }
    EXPECT_EQ(now.descriptors, before.descriptors);
    EXPECT_EQ(now.children, before.children);
  }
};

TEST_F(HostileCallers, FloodsAndStormsLeaveTheOtherCallerServed) {
  for (const char* batch : {"c/RBBS/DOORS3.BAT", "c/RBBS/DOORS4.BAT"}) root_.write(batch, "@ECHO OFF\r\n");
  const int port = startListener({"--nodes", "4", "--login-seconds", "3", "--per-address", "3"});
  TelnetClient menu(port);
  answerNames(menu, 1, "jane", "doe");
  ASSERT_TRUE(menu.waitFor(kPrompt)) << menu.screen();
  host_->drain(200);
  const HostUse before = hostUse(host_->pid());

  struct Row {
    const char* name;
    std::function<void(int port)> attack;
  } rows[] = {
      {"a compressed stream the host never offered, 100 MB of CR inflated",
       [](int p) {
         RawClient c(p);
         ASSERT_TRUE(c.connected());
         c.flood(std::string{IAC, SB, COMPRESS2, IAC, SE} + deflatedReturns(100 << 20), 1 << 20, 3000);
       }},
      {"10 MB of CR, never read",
       [&](int p) {
         RawClient c(p);
         ASSERT_TRUE(c.connected());
         c.flood("\r", 10 << 20, 3000);
         // Held open while the host has it: its memory stays bounded.
         expectSmall(hostUse(host_->pid()).rssKb);
         memoryBounded(before);
       }},
      {"10 MB of IAC DO 99, never read",
       [&](int p) {
         RawClient c(p);
         ASSERT_TRUE(c.connected());
         c.flood(std::string{IAC, DO, 99}, 10 << 20, 3000);
         expectSmall(hostUse(host_->pid()).rssKb);
         memoryBounded(before);
       }},
      {"a subnegotiation without end",
       [&](int p) {
         RawClient c(p);
         ASSERT_TRUE(c.connected());
         c.flood(std::string{IAC, SB, TTYPE}, 3, 1000);
         c.flood(std::string(65536, 'x'), 10 << 20, 3000);
         expectSmall(hostUse(host_->pid()).rssKb);
         memoryBounded(before);
       }},
      {"a connection that never gives its name",
       [](int p) {
         RawClient c(p);
         ASSERT_TRUE(c.connected());
         const std::string shown = c.readUntilClosed(8000);
         EXPECT_TRUE(c.closed());
         EXPECT_EQ(shown.substr(shown.find("\r\nVELMORA")), "\r\nVELMORA TEST BBS, node 2\r\n\r\nFirst name: "
                                                           "\r\nThe time to give your name is up. Goodbye.\r\n");
       }},
      {"more connections from one address than it may have",
       [](int p) {
         RawClient second(p), third(p);
         ASSERT_TRUE(second.connected() && third.connected());
         second.readUntilClosed(300);
         RawClient fourth(p);
         EXPECT_EQ(fourth.readUntilClosed(3000), "Too many connections from your address. Please call again later.\r\n");
         EXPECT_TRUE(fourth.closed());
       }},
      {"a storm of 600 connections",
       [](int p) {
         for (int i = 0; i < 600; ++i) RawClient c(p);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.attack(port);
    host_->drain(100);
    ASSERT_NO_FATAL_FAILURE(stillServed(menu));
    backToBefore(before);
  }
  const HostUse after = hostUse(host_->pid());
  expectSmall(after.peakKb);
  EXPECT_LT(after.peakKb, before.rssKb + kFloodGrowthKb) << "peak resident memory";
  menu.type("E\r\n");
  ASSERT_TRUE(menu.waitForClose());
  EXPECT_EQ(stopListener(), 0);
  // One line per connection, the refused ones and the host's limits named.
  const std::string log = host_->output();
  EXPECT_NE(log.find("  login time up\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  refused: too many connections from the address\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  node 1  127.0.0.1  JANE DOE  from 21:05:00  E\n"), std::string::npos) << log;
}

// A caller who types nothing for the idle limit is told and hung up, in the
// menu as well as at the name questions; the node is free again.
TEST_F(HostileCallers, AnIdleCallerIsHungUp) {
  const int port = startListener({"--idle-minutes", "0.05"});  // 3 seconds
  TelnetClient c(port);
  answerNames(c, 1, "jane", "doe");
  ASSERT_TRUE(c.waitFor(kPrompt)) << c.screen();
  c.sinceMark();
  ASSERT_TRUE(c.waitForClose()) << c.screen();
  EXPECT_EQ(c.sinceMark(), "\r\nNo key for .05 minutes: the line is hung up.\r\n");
  EXPECT_EQ(batchEnded(1), "idle");
  const std::vector<std::string> log = testing::linesOf(lastVisit(1));
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(std::find(log.begin(), log.end(), kPrompt + "CARRIER DROPPED!"), log.end()) << lastVisit(1);
  TelnetClient next(port);
  answerNames(next, 1, "bob", "smith");
  ASSERT_TRUE(next.waitFor(kPrompt)) << next.screen();
  EXPECT_EQ(stopListener(), 0);
}

// The same for the web terminal: WebSocket callers who send frames past the
// key message's limit, messages without end, floods never read, requests
// never made or never ended, pages of other sites and files outside the
// page's directory. The WebSocket caller in the menu is still served, the
// host's memory stays small and its descriptors come back.
TEST_F(HostileCallers, WebSocketAttacksLeaveTheOtherCallerServed) {
  for (const char* batch : {"c/RBBS/DOORS3.BAT", "c/RBBS/DOORS4.BAT"}) root_.write(batch, "@ECHO OFF\r\n");
  startListener({"--web", "0", "--nodes", "4", "--login-seconds", "3", "--per-address", "3"});
  ASSERT_TRUE(host_->waitFor("web terminal on http://127.0.0.1:")) << host_->output();
  ASSERT_TRUE(host_->waitFor("/\n")) << host_->output();
  const std::string& out = host_->output();
  const int port = std::atoi(out.c_str() + out.find("web terminal on http://127.0.0.1:") + 33);
  WebSocketClient menu(port);
  ASSERT_EQ(menu.open(), "HTTP/1.1 101 Switching Protocols");
  ASSERT_TRUE(menu.waitFor("First name: ")) << menu.screen();
  menu.type("jane\r");
  ASSERT_TRUE(menu.waitFor("Last name: ")) << menu.screen();
  menu.type("doe\r");
  for (const char* question : {"New password: ", "Again: "}) {
    ASSERT_TRUE(menu.waitFor(question)) << menu.screen();
    menu.type(kPassword + "\r");
  }
  ASSERT_TRUE(menu.waitFor(kPrompt)) << menu.screen();
  host_->drain(200);
  const HostUse before = hostUse(host_->pid());

  // Frames of a browser's keys, count of them at once.
  auto frames = [](const std::string& keys, int count, int opcode = 2) {
    std::string one;
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    one += static_cast<char>(0x80 | opcode);
    if (keys.size() < 126) {
      one += static_cast<char>(0x80 | keys.size());
    } else {
      one += static_cast<char>(0x80 | 126);
      one += static_cast<char>(keys.size() >> 8);
      one += static_cast<char>(keys.size() & 0xff);
    }
    one.append(mask, 4);
    for (size_t i = 0; i < keys.size(); ++i) one += static_cast<char>(keys[i] ^ mask[i % 4]);
    std::string all;
    for (int i = 0; i < count; ++i) all += one;
    return all;
  };
  auto opened = [&](WebSocketClient& c) {
    ASSERT_EQ(c.open(), "HTTP/1.1 101 Switching Protocols");
    ASSERT_TRUE(c.waitFor("First name: ")) << c.screen();
  };
  struct Row {
    const char* name;
    std::function<void()> attack;
  } rows[] = {
      {"a frame that announces 1 MB of keys",
       [&] {
         WebSocketClient c(port);
         ASSERT_NO_FATAL_FAILURE(opened(c));
         c.frame(std::string(100, 'x'), 2, true, 1 << 20);
         EXPECT_TRUE(c.waitForClose(5000));
       }},
      {"a message of keys that never ends",
       [&] {
         WebSocketClient c(port);
         ASSERT_NO_FATAL_FAILURE(opened(c));
         c.frame(std::string(1000, 'x'), 2, false);
         for (int i = 0; i < 10 && !c.closed(); ++i) c.frame(std::string(1000, 'x'), 0, false);
         EXPECT_TRUE(c.waitForClose(5000));
       }},
      {"10 MB of CR in messages, never read",
       [&] {
         WebSocketClient c(port);
         ASSERT_NO_FATAL_FAILURE(opened(c));
         const std::string flood = frames(std::string(1000, '\r'), 1000);
         for (int i = 0; i < 10; ++i) c.send(flood, 300);
         // Held open while the host has it: its memory stays bounded.
         memoryBounded(before);
       }},
      {"10 MB of pings, never read",
       [&] {
         WebSocketClient c(port);
         ASSERT_NO_FATAL_FAILURE(opened(c));
         const std::string flood = frames("", 100000, 9);
         for (int i = 0; i < 16; ++i) c.send(flood, 200);
         memoryBounded(before);
       }},
      {"a connection that never makes its request",
       [&] {
         WebSocketClient c(port);
         ASSERT_TRUE(c.connected());
         EXPECT_TRUE(c.waitForClose(8000));
         EXPECT_EQ(c.raw(), "");
       }},
      {"a request whose headers never end",
       [&] {
         WebSocketClient c(port);
         c.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(100000, 'x'), 3000);
         EXPECT_TRUE(c.waitForClose(8000));
         EXPECT_EQ(c.raw().find("200 OK"), std::string::npos) << c.raw();
       }},
      {"a WebSocket that never gives its name",
       [&] {
         WebSocketClient c(port);
         ASSERT_NO_FATAL_FAILURE(opened(c));
         EXPECT_TRUE(c.waitForClose(8000));
         EXPECT_EQ(c.screen(), "\r\nVELMORA TEST BBS, node 2\r\n\r\nFirst name: "
                               "\r\nThe time to give your name is up. Goodbye.\r\n");
       }},
      {"a WebSocket opened by a page of another site",
       [&] {
         WebSocketClient c(port);
         EXPECT_NE(c.open("Origin: http://evil.example\r\n"), "HTTP/1.1 101 Switching Protocols");
         EXPECT_TRUE(c.waitForClose(5000));
         EXPECT_EQ(c.screen(), "");
       }},
      {"a file outside the page's directory",
       [&] {
         WebSocketClient c(port);
         c.send("GET /../../../../../../etc/passwd HTTP/1.0\r\n\r\n");
         EXPECT_TRUE(c.waitForClose(5000));
         EXPECT_EQ(c.raw().substr(0, c.raw().find("\r\n")), "HTTP/1.0 404 Not Found");
         EXPECT_EQ(c.raw().find("root:"), std::string::npos) << c.raw();
       }},
      {"more WebSockets from one address than it may have",
       [&] {
         WebSocketClient second(port), third(port), fourth(port);
         ASSERT_NO_FATAL_FAILURE(opened(second));
         ASSERT_NO_FATAL_FAILURE(opened(third));
         ASSERT_EQ(fourth.open(), "HTTP/1.1 101 Switching Protocols");
         EXPECT_TRUE(fourth.waitForClose(5000));
         EXPECT_EQ(fourth.screen(), "Too many connections from your address. Please call again later.\r\n");
       }},
      {"a storm of 600 connections",
       [&] {
         for (int i = 0; i < 600; ++i) WebSocketClient c(port);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.attack();
    host_->drain(100);
    menu.sinceMark();
    menu.type("R\r");
    ASSERT_TRUE(menu.waitFor(kPrompt)) << menu.screen().substr(menu.screen().size() > 400 ? menu.screen().size() - 400 : 0);
    backToBefore(before);
  }
  EXPECT_LT(hostUse(host_->pid()).peakKb, before.rssKb + kFloodGrowthKb) << "peak resident memory";
  menu.type("E\r");
  ASSERT_TRUE(menu.waitForClose());
  EXPECT_EQ(stopListener(), 0);
  const std::string log = host_->output();
  EXPECT_NE(log.find("  node 1  127.0.0.1  JANE DOE  from 21:05:"), std::string::npos) << log;
  EXPECT_NE(log.find("bbshost: web: a WebSocket from 127.0.0.1 refused: opened by a page of http://evil.example, "
                     "not of 127.0.0.1\n"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace vel
