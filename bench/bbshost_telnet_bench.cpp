// bbshost's telnet path. The echo of a key through one connection: telnet to
// the host, the node's pseudo-terminal, VELPORTA's echo and back (median and
// 99th percentile of many keys). Then many telnet callers through one host,
// all waiting at the menu: the host's processor time and wake-ups while they
// wait, its memory per node, and the time until every caller has the echo
// when each sends a key at once.
// Goals: the echo's 99th percentile under 2 ms; the waiting host under 1% of
// a core and under one wake-up a second; every caller answered within 100 ms.
//
//   bbshost_telnet_bench [seconds of waiting] [callers]   (default 10, 999)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/door_menu_file.h"
#include "common/testing/child_process.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace {

using Clock = std::chrono::steady_clock;
using vel::testing::crlf;

const std::string kPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

long statusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

// User and system time of the process, in seconds.
double processorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 0; i < 11; ++i) rest >> field;
  double user = 0, system = 0;
  rest >> user >> system;
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A caller on a plain socket: the host's telnet offers are only read past.
struct Caller {
  explicit Caller(int port) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      std::perror("connect");
      std::exit(1);
    }
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  ~Caller() { ::close(fd); }
  void send(const std::string& keys) const {
    if (::write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::exit(1);
  }
  // Reads what is there; true once text has come after what was matched.
  bool take(const std::string& text) {
    char buf[65536];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) seen.append(buf, static_cast<size_t>(n));
    const size_t at = seen.find(text, matched);
    if (at == std::string::npos) return false;
    matched = at + text.size();
    return true;
  }
  int fd = -1;
  std::string seen;
  size_t matched = 0;
};

// Waits until every caller shows text; the moment the last one did.
Clock::time_point awaitAll(std::vector<std::unique_ptr<Caller>>& callers, const std::string& text,
                           int timeoutMs) {
  std::vector<bool> done(callers.size(), false);
  size_t left = callers.size();
  auto last = Clock::now();
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (left > 0 && Clock::now() < end) {
    std::vector<struct pollfd> fds;
    std::vector<size_t> which;
    for (size_t i = 0; i < callers.size(); ++i) {
      if (done[i]) continue;
      fds.push_back({callers[i]->fd, POLLIN, 0});
      which.push_back(i);
    }
    if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & POLLIN) || !callers[which[k]]->take(text)) continue;
      done[which[k]] = true;
      last = Clock::now();
      --left;
    }
  }
  if (left > 0) {
    std::fprintf(stderr, "%zu callers did not see %s\n", left, text.c_str());
    for (size_t i = 0; i < callers.size(); ++i)
      if (!done[i]) {
        std::fprintf(stderr, "caller %zu saw:\n%s\n", i + 1, callers[i]->seen.c_str());
        break;
      }
    std::exit(1);
  }
  return last;
}

// A BBS of count nodes: the host's directory C:\RBBS with each node's door
// batch file, the doors directory C:\DOORS with each node's configuration,
// door list and batch file.
void layOut(const vel::testing::TempDir& root, int count) {
  for (const char* dir : {"c", "c/RBBS", "c/DOORS"}) ::mkdir(root.file(dir).c_str(), 0755);
  std::string doors;
  for (int d = 1; d <= 8; ++d) {
    vel::DoorRecord door = vel::blankDoor();
    door.description = vel::testing::padded("DOOR " + std::to_string(d), 33);
    door.remoteBatFile = vel::testing::padded("DOOR.BAT", 12);
    const auto bytes = vel::encodeDoor(door);
    doors.append(bytes.begin(), bytes.end());
  }
  std::string latch;
  for (int n = 1; n <= count; ++n) {
    const std::string t = std::to_string(n);
    root.write("c/RBBS/DOORS" + t + ".BAT",
               crlf({"@ECHO OFF", "C:", "CD \\DOORS", "COPY C:\\RBBS\\DORINFO" + t + ".DEF",
                     "IF EXIST VELNODE" + t + ".USR DEL VELNODE" + t + ".USR", "VELPORTA " + t,
                     "IF EXIST C:\\DOORS\\RCTTY" + t + ".BAT RCTTY" + t + ".BAT", "C:", "CD \\RBBS"}));
    root.write("c/DOORS/VELNODE" + t + ".DEF",
               crlf({"DOORS" + t + ".BAT", " 0 ", "ARENAS FOR THE BRAVE", "C:\\RBBS\\MESSAGES",
                     " " + std::to_string(count) + " ", " 100 ", "Y"}));
    root.write("c/DOORS/VELLIST" + t + ".DEF", doors);
    latch += std::string(33, ' ');
  }
  root.write("c/DOORS/VELLATCH", latch);
  root.write("c/RBBS/MESSAGES", std::string(128, '0'));
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int count = argc > 2 ? std::atoi(argv[2]) : 999;
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  vel::testing::TempDir root;
  layOut(root, count);
  vel::testing::ChildProcess host(vel::testing::ChildOptions{
      .argv = {bbshost_PATH, "--listen", "0", "--nodes", std::to_string(count), "--per-address",
               std::to_string(count), "--first", "JANE", "--last", "DOE", "--minutes", "600",
               "DOORS*.BAT"},
      .dir = root.file("c/RBBS"),
      .env = {"VEL_DRIVE_C=" + root.file("c")},
      .input = vel::testing::Stdio::kNull});
  if (!host.waitFor("\n")) return 1;
  const int port = std::atoi(host.output().substr(host.output().find(':') + 1).c_str());

  // The echo of one caller's keys: x, then Backspace, which takes it away.
  std::vector<std::unique_ptr<Caller>> callers;
  callers.push_back(std::make_unique<Caller>(port));
  awaitAll(callers, kPrompt, 10000);
  std::vector<double> echo;
  for (int i = 0; i < 2000; ++i) {
    const bool x = i % 2 == 0;
    const auto sent = Clock::now();
    callers[0]->send(x ? "x" : "\b");
    awaitAll(callers, x ? "x" : "\b \b", 5000);
    echo.push_back(msBetween(sent, Clock::now()));
  }

  const long rssOne = statusField(host.pid(), "VmRSS");
  std::vector<std::unique_ptr<Caller>> others;
  for (int n = 2; n <= count; ++n) others.push_back(std::make_unique<Caller>(port));
  if (!others.empty()) awaitAll(others, kPrompt, 120000);
  for (auto& c : others) callers.push_back(std::move(c));
  const long rssBefore = statusField(host.pid(), "VmRSS");
  const double cpuBefore = processorSeconds(host.pid());
  const long wakeBefore = statusField(host.pid(), "voluntary_ctxt_switches");
  ::sleep(static_cast<unsigned>(seconds));
  const double cpu = processorSeconds(host.pid()) - cpuBefore;
  const long wakes = statusField(host.pid(), "voluntary_ctxt_switches") - wakeBefore;

  const auto sent = Clock::now();
  for (auto& c : callers) c->send("R");
  const double answered = msBetween(sent, awaitAll(callers, "R", 20000));

  std::printf("keystroke echo through bbshost, median|%.3f|ms|goal of 2 ms|2|1\n", percentile(echo, 0.5));
  std::printf("keystroke echo through bbshost, 99th percentile|%.3f|ms|goal of 2 ms|2|1\n", percentile(echo, 0.99));
  std::printf("bbshost, %d telnet callers waiting|%.3f|s processor|s waited|%d|0.01\n", count, cpu, seconds);
  std::printf("bbshost, %d telnet callers waiting|%ld|wake-ups|s waited|%d|1\n", count, wakes, seconds);
  std::printf("bbshost, %d telnet callers waiting, memory per node|%.1f|KB|goal of 64 KB|64|1\n", count,
              count > 1 ? static_cast<double>(rssBefore - rssOne) / (count - 1) : 0.0);
  std::printf("%d telnet callers each sending a key at once|%.1f|ms|goal of 100 ms|100|1\n", count, answered);
  return 0;
}
